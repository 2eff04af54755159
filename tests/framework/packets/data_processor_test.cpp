/*
 * Builds a DataProcessor from definition text and checks what its lookups give back. The text is
 * split into sections, each with formats made of seven-part field definitions, except DBF, whose
 * entries stay plain text. Import happens in the constructor, so a bad definition shows up as a
 * TException and a good one is then read through the getters.
 */
#include "framework/packets/data_processor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/types/t_exception.h"

namespace {

// Returns the message of the TException thrown by the import, or an empty string when it succeeds,
// so "" in the tests below means the text was accepted.
std::string ImportFailure(const std::string& text) {
  try {
    DataProcessor processor(text);
  } catch (const TException& e) {
    return e.GetMessage();
  }
  return "";
}

TEST(DataProcessor, ImportsFormatsOfSectionTwenty) {
  const DataProcessor p(
      "[DBF]\r\n"
      "[20]\r\n"
      "ACCINFO=C:Label c:Y:n:rule^A:0x10:5x ;A:Lab:y:c:r:x:9 ;B:Lb:Y :C:R:1:2 ;\r\n"
      "ONE=ONLY:L:N:C:R:1:1\r\n");
  EXPECT_EQ(p.GetFieldNames("ACCINFO"), "C; A; B");
  EXPECT_EQ(p.GetFieldNames("ONE"), "ONLY");
  EXPECT_EQ(p.GetFieldNames("NONE"), "");
  EXPECT_EQ(p.GetDBFFields("X"), "");
  std::vector<std::string> names;
  EXPECT_TRUE(p.GetFields("ACCINFO", 20, names));
  EXPECT_EQ(names, (std::vector<std::string>{"C", "A", "B"}));
  std::vector<FldDef> defs;
  ASSERT_TRUE(p.GetFieldsDef("ACCINFO", 20, defs));
  ASSERT_EQ(defs.size(), 3u);
  EXPECT_EQ(defs[0].label, "Label c");
  EXPECT_TRUE(defs[0].optional);
  EXPECT_EQ(defs[0].type, "N");
  EXPECT_EQ(defs[0].rule, "RULE^A");
  // Numbers are read as far as they make sense: 0x10 gives 16, 5x gives 5, and x gives 0 for the
  // next field. Kind and rule are turned to upper case, but the label is not.
  EXPECT_EQ(defs[0].minLen, 16);
  EXPECT_EQ(defs[0].maxLen, 5);
  EXPECT_FALSE(defs[1].optional);  // lower-case y
  EXPECT_EQ(defs[1].minLen, 0);
  EXPECT_FALSE(defs[2].optional);  // "Y " with a blank
  ASSERT_TRUE(p.GetFieldsDef("ACCINFO", 20, defs));
  EXPECT_EQ(defs.size(), 6u);  // appended, not replaced
}

TEST(DataProcessor, OtherSectionsKeepNoNameLists) {
  const DataProcessor p("[21]\r\nFMT=A:L:Y:C:R:1:2\r\n[dbf]\r\nX=B:L:Y:C:R:1:2\r\n");
  EXPECT_EQ(p.GetFieldNames("FMT"), "");
  // Field names can be listed only for section 20, and a failed lookup leaves the caller's list as
  // it was.
  std::vector<std::string> names{"keep"};
  EXPECT_FALSE(p.GetFields("FMT", 21, names));
  EXPECT_FALSE(p.GetFields("FMT", 20, names));
  EXPECT_EQ(names, std::vector<std::string>{"keep"});
  std::vector<FldDef> defs;
  EXPECT_FALSE(p.GetFieldsDef("FMT", 21, defs));
}

TEST(DataProcessor, DbfSectionIsPlainText) {
  DataProcessor p("[DBF]\r\nNAME=ACCNBR:C:35\r\n");
  EXPECT_EQ(p.GetDBFFields("NAME"), "ACCNBR:C:35");
  // The new map replaces the imported entries completely, so NAME is gone afterwards.
  p.ProcessDBFFormat({{"K", "V"}});
  EXPECT_EQ(p.GetDBFFields("NAME"), "");
  EXPECT_EQ(p.GetDBFFields("K"), "V");
}

TEST(DataProcessor, ImportFailures) {
  EXPECT_EQ(ImportFailure("[20]\r\nA=B:L:Y:C:R:1:2\r\n[30]\r\n"), "");  // no pairs: no section
  // Six parts are one too few. In the next text a single bad item after a good one fails the whole
  // import, while a format with no items at all is accepted.
  EXPECT_EQ(ImportFailure("[20]\r\nA=B:L:Y:C:R:1\r\n"), "QVFR016");
  EXPECT_EQ(ImportFailure("[20]\r\nA=B:L:Y:C:R:1:2 ;X\r\n"), "QVFR016");
  EXPECT_EQ(ImportFailure("[20]\r\nA=\r\n"), "");
  EXPECT_EQ(ImportFailure("[20]\r\nA=B:L:Y:C:R:1:2:extra ;;\r\n"), "QVFR016");
}

TEST(DataProcessor, DuplicateFieldKeepsTheLaterDefinitionAndBothNames) {
  const DataProcessor p("[20]\r\nF=A:first:Y:C:R:1:2 ;A:second:N:C:R:3:4\r\n");
  EXPECT_EQ(p.GetFieldNames("F"), "A; A");
  std::vector<FldDef> defs;
  ASSERT_TRUE(p.GetFieldsDef("F", 20, defs));
  ASSERT_EQ(defs.size(), 2u);
  // Definitions are held by field name, so the second A overwrites the first; the name list keeps
  // both, and each of them leads to the later definition.
  EXPECT_EQ(defs[0].label, "second");
  EXPECT_EQ(defs[1].label, "second");
}

}  // namespace
