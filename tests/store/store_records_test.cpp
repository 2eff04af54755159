// Records, string lists, record lists and tables through the ordinals: their texts, creation on
// access, -1 as append and the refusal of other indexes outside the value.
#include <gtest/gtest.h>

#include "store/gdm_installation.h"
#include "types/t_exception.h"

namespace {

using gdm_test::ErrorText;
using gdm_test::ReturnedText;
using gdm_test::StoreEntry;

using StoreRecordsTest = gdm_test::GdmFixture;

std::string GetWhole(uint32_t ordinal, const char* key) {
  ReturnedText text;
  ErrorText error;
  if (StoreEntry<gdm::GetTextFn>(ordinal)(key, &text.data, &text.length, error.text) != 0) {
    return "(failed) " + error.str();
  }
  return text.text();
}

void SetWhole(uint32_t ordinal, const char* key, const char* text) {
  ErrorText error;
  ASSERT_EQ(StoreEntry<gdm::SetTextFn>(ordinal)(key, text, 0, error.text), 0);
}

int32_t Count(uint32_t ordinal, const char* key) {
  int32_t count = -5;
  ErrorText error;
  EXPECT_EQ(StoreEntry<gdm::GetCountFn>(ordinal)(key, &count, error.text), 0);
  return count;
}

// An indexed getter's text, or "(failed) " and the error text.
std::string GetIndexed(uint32_t ordinal, const char* key, int32_t index) {
  ReturnedText text;
  ErrorText error;
  if (StoreEntry<gdm::GetIndexedTextFn>(ordinal)(key, index, &text.data, &text.length,
                                                 error.text) != 0) {
    return "(failed) " + error.str();
  }
  return text.text();
}

int32_t SetIndexed(uint32_t ordinal, const char* key, int32_t index, const char* text,
                   std::string* error = nullptr) {
  ErrorText buffer;
  const int32_t result = StoreEntry<gdm::SetIndexedTextFn>(ordinal)(key, index, text, 0,
                                                                    buffer.text);
  if (error != nullptr) *error = buffer.str();
  return result;
}

TEST_F(StoreRecordsTest, RecordTextsAreReadAndWrittenInNameOrder) {
  SetWhole(gdm::kSetProperty, "P", "B=2 ;A=1");
  EXPECT_EQ(GetWhole(gdm::kGetProperty, "P"), "A=1 ;B=2");
  SetWhole(gdm::kSetProperty, "P", "A=1 ;;x ;#B=2 ;C");
  EXPECT_EQ(GetWhole(gdm::kGetProperty, "P"), "A=1");
  SetWhole(gdm::kSetProperty, "P", "A=1=2");
  EXPECT_EQ(GDM::GetPropertyItem("P", "A"), "1=2");

  GDM::SetProperty("P", {{"A", "1"}, {"B", "x\r\ny"}});
  EXPECT_EQ(GetWhole(gdm::kGetProperty, "P"), "A=1 ;B=x<+Rx7Ytsc/>y");
  EXPECT_EQ(GDM::GetPropertyItem("P", "B"), "x\r\ny");
}

TEST_F(StoreRecordsTest, ItemAndSizeOperationsCreateWhatTheyReach) {
  EXPECT_EQ(Count(gdm::kGetPropertySize, "new"), 0);
  EXPECT_TRUE(GDM::HasProperty("new"));
  EXPECT_EQ(GetWhole(gdm::kGetProperty, "new"), "");
  EXPECT_EQ(GDM::GetPropertyItem("new", "F"), "");
  EXPECT_EQ(Count(gdm::kGetPropertySize, "new"), 1);
  EXPECT_EQ(GetWhole(gdm::kGetProperty, "absent"),
            "(failed) GDMGDMD01 key is not exist.key=absent");
  GDM::DeleteProperty("new");
  EXPECT_FALSE(GDM::HasProperty("new"));
}

TEST_F(StoreRecordsTest, StringListsSplitAtFieldSeparatorAndJoinWithLineEnds) {
  SetWhole(gdm::kSetStringList, "L", "a ;b ;c");
  EXPECT_EQ(Count(gdm::kGetStringListSize, "L"), 3);
  const std::string joined = GetWhole(gdm::kGetStringList, "L");
  EXPECT_EQ(joined, "a\r\nb\r\nc");
  SetWhole(gdm::kSetStringList, "L", joined.c_str());
  EXPECT_EQ(Count(gdm::kGetStringListSize, "L"), 1);
  SetWhole(gdm::kSetStringList, "L", "a ;b ;");
  EXPECT_EQ(Count(gdm::kGetStringListSize, "L"), 3);
  EXPECT_EQ(GetIndexed(gdm::kGetStringListItem, "L", 2), "");
  SetWhole(gdm::kSetStringList, "L", "");
  EXPECT_EQ(Count(gdm::kGetStringListSize, "L"), 1);
}

TEST_F(StoreRecordsTest, IndexMinusOneAppendsAndOtherIndexesOutsideAreRefused) {
  SetWhole(gdm::kSetStringList, "L", "a");
  EXPECT_EQ(SetIndexed(gdm::kSetStringListItem, "L", -1, "b"), 0);
  EXPECT_EQ(SetIndexed(gdm::kSetStringListItem, "L", 0, "A"), 0);
  EXPECT_EQ(GetWhole(gdm::kGetStringList, "L"), "A\r\nb");
  std::string error;
  EXPECT_EQ(SetIndexed(gdm::kSetStringListItem, "L", 2, "c", &error), -1);
  EXPECT_EQ(error, "GDMGDMD02 index is out of range.key=L,index=2");
  EXPECT_EQ(SetIndexed(gdm::kSetStringListItem, "L", -2, "c"), -1);
  EXPECT_EQ(GetIndexed(gdm::kGetStringListItem, "L", -1),
            "(failed) GDMGDMD02 index is out of range.key=L,index=-1");
  EXPECT_EQ(GetIndexed(gdm::kGetStringListItem, "L", 2),
            "(failed) GDMGDMD02 index is out of range.key=L,index=2");
  EXPECT_EQ(GetWhole(gdm::kGetStringList, "L"), "A\r\nb");
}

TEST_F(StoreRecordsTest, RecordListsSkipEmptyPieces) {
  SetWhole(gdm::kSetPropertyList, "R", "A=1\r\n\r\nA=2\r\n");
  EXPECT_EQ(Count(gdm::kGetPropertyListSize, "R"), 2);
  EXPECT_EQ(GetWhole(gdm::kGetPropertyList, "R"), "A=1\r\nA=2\r\n");
  EXPECT_EQ(SetIndexed(gdm::kSetPropertyListItem, "R", -1, "B=3 ;A=4"), 0);
  EXPECT_EQ(GetIndexed(gdm::kGetPropertyListItem, "R", 2), "A=4 ;B=3");

  ErrorText error;
  ReturnedText field;
  ASSERT_EQ(StoreEntry<gdm::GetPropertyListFieldFn>(gdm::kGetPropertyListField)(
                "R", 0, "NEW", &field.data, &field.length, error.text),
            0);
  EXPECT_EQ(GetIndexed(gdm::kGetPropertyListItem, "R", 0), "A=1 ;NEW=");
  ASSERT_EQ(StoreEntry<gdm::SetPropertyListFieldFn>(gdm::kSetPropertyListField)(
                "R", 1, "A", "x\ny", 0, error.text),
            0);
  EXPECT_EQ(GetIndexed(gdm::kGetPropertyListItem, "R", 1), "A=x<+Nx7Ytsc/>y");
  EXPECT_EQ(StoreEntry<gdm::SetPropertyListFieldFn>(gdm::kSetPropertyListField)(
                "R", -1, "A", "v", 0, error.text),
            -1);
  EXPECT_EQ(error.str(), "GDMGDMD02 index is out of range.key=R,index=-1");

  GDM::RecordList records;
  GDM::GetPropertyList("R", records);
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[1].at("A"), "x\ny");
}

TEST_F(StoreRecordsTest, TablesRowsAndCells) {
  SetWhole(gdm::kSetTable, "T", "a ;b\r\nc");
  EXPECT_EQ(Count(gdm::kGetTableRowCount, "T"), 2);
  EXPECT_EQ(GetWhole(gdm::kGetTable, "T"), "a ;b\r\nc\r\n");
  EXPECT_EQ(GetIndexed(gdm::kGetTableRow, "T", 0), "a\r\nb");
  EXPECT_EQ(SetIndexed(gdm::kSetTableRow, "T", -1, "x ;y"), 0);
  EXPECT_EQ(GetWhole(gdm::kGetTable, "T"), "a ;b\r\nc\r\nx ;y\r\n");

  ErrorText error;
  auto setCell = StoreEntry<gdm::SetTableCellFn>(gdm::kSetTableCell);
  EXPECT_EQ(setCell("T", 1, -1, "d", 0, error.text), 0);
  EXPECT_EQ(setCell("T", 1, 0, "C", 0, error.text), 0);
  ReturnedText cell;
  ASSERT_EQ(StoreEntry<gdm::GetTableCellFn>(gdm::kGetTableCell)("T", 1, 1, &cell.data,
                                                                &cell.length, error.text),
            0);
  EXPECT_EQ(cell.text(), "d");
  EXPECT_EQ(GetIndexed(gdm::kGetTableRow, "T", 1), "C\r\nd");
  EXPECT_EQ(setCell("T", 1, 5, "z", 0, error.text), -1);
  EXPECT_EQ(error.str(), "GDMGDMD02 index is out of range.key=T,row=1,column=5");
  EXPECT_EQ(setCell("T", 3, -1, "z", 0, error.text), -1);
  EXPECT_EQ(error.str(), "GDMGDMD02 index is out of range.key=T,row=3");
  EXPECT_EQ(SetIndexed(gdm::kSetTableRow, "T", 3, "q"), -1);

  EXPECT_EQ(Count(gdm::kGetTableRowCount, "fresh"), 0);
  EXPECT_TRUE(StoreEntry<gdm::HasFn>(gdm::kHasTable)("fresh"));
  EXPECT_EQ(GetWhole(gdm::kGetTable, "fresh"), "");
}

TEST_F(StoreRecordsTest, ReservedOrdinalsDoNothing) {
  ErrorText error;
  ReturnedText text;
  int32_t count = 33;
  EXPECT_EQ(StoreEntry<gdm::GetTextFn>(gdm::kGetReserved)("r", &text.data, &text.length,
                                                          error.text),
            0);
  EXPECT_EQ(StoreEntry<gdm::SetTextFn>(gdm::kSetReserved)("r", "x", 1, error.text), 0);
  EXPECT_EQ(StoreEntry<gdm::HasFn>(gdm::kHasReserved)("r"), 0);
  EXPECT_EQ(StoreEntry<gdm::GetCountFn>(gdm::kGetReservedCount)("r", &count, error.text), 0);
  EXPECT_EQ(StoreEntry<gdm::GetTableCellFn>(gdm::kGetReservedCell)("r", 0, 0, &text.data,
                                                                   &text.length, error.text),
            0);
  EXPECT_EQ(StoreEntry<gdm::SetTableCellFn>(gdm::kSetReservedCell)("r", 0, 0, "x", 1,
                                                                   error.text),
            0);
  EXPECT_EQ(count, 33);
  EXPECT_EQ(text.data, nullptr);
  EXPECT_TRUE(error.untouched());
}

}  // namespace
