// INI values through the ordinals: whole texts, sections and entries, creation on access, the
// store build's reading of line ends, and multi-record values with their record texts.
#include <gtest/gtest.h>

#include "store/store_calls.h"
#include "framework/types/t_exception.h"

namespace {

using gdm_test::CountOf;
using gdm_test::ErrorText;
using gdm_test::NamedText;
using gdm_test::ReturnedText;
using gdm_test::SetWholeText;
using gdm_test::StoreEntry;
using gdm_test::WholeText;

using StoreIniTest = gdm_test::GdmFixture;

// The count starts at -1, so a call that does not fill it cannot pass for a value without
// sections.
int32_t SectionCount(const char* key) {
  int32_t count = -1;
  ErrorText error;
  EXPECT_EQ(StoreEntry<gdm::GetCountFn>(gdm::kGetIniSectionCount)(key, &count, error.text), 0);
  return count;
}

// Success is expected for every index, since this ordinal answers an index outside the value with
// a text and not with an error, unlike the record getters.
std::string SectionName(const char* key, int32_t index) {
  ReturnedText text;
  ErrorText error;
  EXPECT_EQ(StoreEntry<gdm::GetIndexedTextFn>(gdm::kGetIniSectionName)(key, index, &text.data,
                                                                       &text.length, error.text),
            0);
  return text.text();
}

TEST_F(StoreIniTest, ContainsKeyCreatesAnEmptyValue) {
  // This read has to come first: it shows the key absent, and the next call creates it. The same
  // read then gives an empty text instead of a failure.
  EXPECT_EQ(WholeText(gdm::kGetIni, "I"), "(failed) GDMGDMD01 key is not exist.key=I");
  EXPECT_EQ(StoreEntry<gdm::IniContainsKeyFn>(gdm::kIniContainsKey)("I", "S", "k"), 0);
  EXPECT_TRUE(GDM::HasIni("I"));
  EXPECT_EQ(WholeText(gdm::kGetIni, "I"), "");
}

TEST_F(StoreIniTest, SetIniReplacesTheWholeValue) {
  // The entry ahead of the first section is dropped, and the sections come back in name order, A
  // before B, whatever their order in the text.
  SetWholeText(gdm::kSetIni, "I", "orphan=1\r\n[B]\r\nx=1\r\n[A]\r\ny=2\r\n");
  EXPECT_EQ(WholeText(gdm::kGetIni, "I"), "[A]\r\ny=2\r\n[B]\r\nx=1\r\n");
  SetWholeText(gdm::kSetIni, "I", "[C]\r\nz=3\r\n");
  EXPECT_EQ(WholeText(gdm::kGetIni, "I"), "[C]\r\nz=3\r\n");
  EXPECT_EQ(StoreEntry<gdm::IniContainsKeyFn>(gdm::kIniContainsKey)("I", "C", "z"), 1);
}

// Three readings of one repeated name differ: the section text keeps both entries, the section as
// a record keeps the last value, 2, and the single lookup returns the first, 1.
TEST_F(StoreIniTest, RepeatedNamesInOneSection) {
  SetWholeText(gdm::kSetIni, "I", "[S]\r\nk=1\r\nk=2\r\n");
  EXPECT_EQ(NamedText(gdm::kGetIniSection, "I", "S"), "k=1\r\nk=2\r\n");
  EXPECT_EQ(NamedText(gdm::kGetIniSectionAsProperty, "I", "S"), "k=2");
  EXPECT_EQ(GDM::GetIniProperty("I", "S", "k"), "1");
  EXPECT_EQ(NamedText(gdm::kListIniKey, "I", "S"), "k\r\nk");
  // GetIniKey searches by value: 2 belongs to the second k, and no entry holds 3.
  EXPECT_EQ(GDM::GetIniKey("I", "S", "2"), "k");
  EXPECT_EQ(GDM::GetIniKey("I", "S", "3"), "");
}

TEST_F(StoreIniTest, SectionsByNameAndIndex) {
  SetWholeText(gdm::kSetIni, "I", "[b]\r\n1=1\r\n[a]\r\n1=1\r\n[c]\r\n1=1\r\n");
  EXPECT_EQ(WholeText(gdm::kListIniSection, "I"), "a\r\nb\r\nc");
  // An index below zero reads as the first section, while one past the end, 3 of three sections,
  // gives an empty name.
  EXPECT_EQ(SectionName("I", -1), "a");
  EXPECT_EQ(SectionName("I", 1), "b");
  EXPECT_EQ(SectionName("I", 3), "");
  // Reading an absent section adds it empty.
  EXPECT_EQ(NamedText(gdm::kGetIniSectionAsProperty, "I", "new"), "");
  // The three sections set above and the one just created by reading make four. The plain section
  // read below creates its section in the same way.
  EXPECT_EQ(SectionCount("I"), 4);
  EXPECT_EQ(NamedText(gdm::kGetIniSection, "I", "newer"), "");
  EXPECT_EQ(WholeText(gdm::kListIniSection, "I"), "a\r\nb\r\nc\r\nnew\r\nnewer");
}

TEST_F(StoreIniTest, TheStoreKeepsOneCrOfALineEndingInTwo) {
  // Line a ends in two CRs; one goes with the line end and the other stays in the value. Line b
  // loses its last CR and the blank before it, but the CR further in stays and keeps the blank
  // ahead of it.
  SetWholeText(gdm::kSetIni, "I", "[S]\r\na=x\r\r\nb=y \r \r\nc=z\r\n");
  EXPECT_EQ(GDM::GetIniProperty("I", "S", "a"), "x\r");
  EXPECT_EQ(GDM::GetIniProperty("I", "S", "b"), "y \r");
  EXPECT_EQ(GDM::GetIniProperty("I", "S", "c"), "z");
}

TEST_F(StoreIniTest, IniPlusWholeValuesAndSections) {
  EXPECT_EQ(WholeText(gdm::kGetIniPlus, "P"), "(failed) GDMGDMD01 key is not exist.key=P");
  SetWholeText(gdm::kSetIniPlus, "P", "[S]\r\nA=1 ;B=2\r\nA=3\r\n");
  // The whole text closes each record with a separator, while the section text below leaves it
  // out, so the two forms cannot be compared directly.
  EXPECT_EQ(WholeText(gdm::kGetIniPlus, "P"), "[S]\r\nA=1 ;B=2 ;\r\nA=3 ;\r\n");
  EXPECT_EQ(NamedText(gdm::kGetIniPlusSection, "P", "S"), "A=1 ;B=2\r\nA=3\r\n");

  ErrorText error;
  int32_t count = -1;
  // Counting the records of an absent section gives 0 and adds that section, which is why an empty
  // T shows up in the whole text below.
  ASSERT_EQ(StoreEntry<gdm::GetIniPlusRecordCountFn>(gdm::kGetIniPlusRecordCount)("P", "T", &count,
                                                                                  error.text),
            0);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(WholeText(gdm::kGetIniPlus, "P"), "[S]\r\nA=1 ;B=2 ;\r\nA=3 ;\r\n[T]\r\n");
  ASSERT_EQ(StoreEntry<gdm::GetCountFn>(gdm::kGetIniPlusSectionCount)("P", &count, error.text), 0);
  EXPECT_EQ(count, 2);

  // A record line as ToStream writes it reads as the line without the closing separator.
  ASSERT_EQ(StoreEntry<gdm::SetNamedTextFn>(gdm::kSetIniPlusSection)("P", "T", "X=1 ;\r\n", 0,
                                                                     error.text),
            0);
  EXPECT_EQ(NamedText(gdm::kGetIniPlusSection, "P", "T"), "X=1\r\n");
}

TEST_F(StoreIniTest, IniPlusKeepsFullWidthBlanksAtTheEnd) {
  // The two bytes stand right before the line end, where trimming them as blanks would leave just
  // A=x.
  SetWholeText(gdm::kSetIniPlus, "P", "[S]\r\nA=x\xA1\xA1\r\n");
  EXPECT_EQ(NamedText(gdm::kGetIniPlusSection, "P", "S"), "A=x\xA1\xA1\r\n");
}

TEST_F(StoreIniTest, IniPlusRecordsAndFieldsByIndex) {
  ErrorText error;
  auto setRecord = StoreEntry<gdm::SetIniPlusRecordFn>(gdm::kSetIniPlusRecord);
  auto getRecord = StoreEntry<gdm::GetIniPlusRecordFn>(gdm::kGetIniPlusRecord);
  auto setField = StoreEntry<gdm::SetIniPlusFieldFn>(gdm::kSetIniPlusField);
  auto getField = StoreEntry<gdm::GetIniPlusFieldFn>(gdm::kGetIniPlusField);
  // The first two calls append records 0 and 1. Setting record 0 then replaces all of it, so A=1
  // is gone and not merged with B=9. Field C joins record 1, and a field set at index -1 starts a
  // record of its own, D=4.
  ASSERT_EQ(setRecord("P", "S", -1, "A=1", 0, error.text), 0);
  ASSERT_EQ(setRecord("P", "S", -1, "A=2", 0, error.text), 0);
  ASSERT_EQ(setRecord("P", "S", 0, "B=9", 0, error.text), 0);
  ASSERT_EQ(setField("P", "S", 1, "C", "x\r\ny", 0, error.text), 0);
  ASSERT_EQ(setField("P", "S", -1, "D", "4", 0, error.text), 0);
  // The line break inside C is written as a marker, which keeps the record on one line; the field
  // getter below gives the real line break back.
  EXPECT_EQ(NamedText(gdm::kGetIniPlusSection, "P", "S"), "B=9\r\nA=2 ;C=x<+Rx7Ytsc/>y\r\nD=4\r\n");
  {
    ReturnedText text;
    ASSERT_EQ(getRecord("P", "S", 1, &text.data, &text.length, error.text), 0);
    EXPECT_EQ(text.text(), "A=2 ;C=x<+Rx7Ytsc/>y");
  }
  {
    ReturnedText text;
    ASSERT_EQ(getField("P", "S", 1, "C", &text.data, &text.length, error.text), 0);
    EXPECT_EQ(text.text(), "x\r\ny");
  }
  {
    ReturnedText text;
    // Reading an absent field adds it with an empty value.
    ASSERT_EQ(getField("P", "S", 0, "NEW", &text.data, &text.length, error.text), 0);
    EXPECT_EQ(text.text(), "");
    // Twelve characters cover record 0 with its new field, the line end and the first letter of
    // record 1, enough to show that the field went to the right record.
    EXPECT_EQ(NamedText(gdm::kGetIniPlusSection, "P", "S").substr(0, 12), "B=9 ;NEW=\r\nA");
  }
  ReturnedText text;
  // The records are 0 to 2, so 3 is the first index refused. The getters also refuse -1, which the
  // setters take as append, and the setters refuse other negative indexes such as -3.
  EXPECT_EQ(getRecord("P", "S", 3, &text.data, &text.length, error.text), -1);
  EXPECT_EQ(error.str(), "GDMGDMD02 index is out of range.key=P,section=S,index=3");
  EXPECT_EQ(getField("P", "S", -1, "A", &text.data, &text.length, error.text), -1);
  EXPECT_EQ(setRecord("P", "S", 7, "A=1", 0, error.text), -1);
  EXPECT_EQ(setField("P", "S", -3, "A", "1", 0, error.text), -1);
  // This text object is used by failed calls only, so a null pointer here shows that they handed
  // out no buffer.
  EXPECT_EQ(text.data, nullptr);
}

TEST_F(StoreIniTest, DeleteRemovesOnlyItsOwnFamily) {
  // Both families hold a value under the same key, so a delete that went by key alone would remove
  // the two together.
  SetWholeText(gdm::kSetIni, "K", "[S]\r\na=1\r\n");
  SetWholeText(gdm::kSetIniPlus, "K", "[S]\r\na=1\r\n");
  StoreEntry<gdm::DeleteFn>(gdm::kDeleteIni)("K");
  EXPECT_FALSE(GDM::HasIni("K"));
  EXPECT_TRUE(GDM::HasIniPlus("K"));
  StoreEntry<gdm::DeleteFn>(gdm::kDeleteIniPlus)("K");
  EXPECT_FALSE(GDM::HasIniPlus("K"));
}

}  // namespace
