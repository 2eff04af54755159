// Records, string lists, record lists and tables through the ordinals: their texts, creation on
// access, -1 as append and the refusal of other indexes outside the value.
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

using StoreRecordsTest = gdm_test::GdmFixture;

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

// Hands on the ordinal's result unchanged. When error is given it is filled after success as well,
// so the result and not the text tells whether the call failed.
int32_t SetIndexed(uint32_t ordinal, const char* key, int32_t index, const char* text,
                   std::string* error = nullptr) {
  ErrorText buffer;
  const int32_t result =
      StoreEntry<gdm::SetIndexedTextFn>(ordinal)(key, index, text, 0, buffer.text);
  if (error != nullptr) *error = buffer.str();
  return result;
}

TEST_F(StoreRecordsTest, RecordTextsAreReadAndWrittenInNameOrder) {
  SetWholeText(gdm::kSetProperty, "P", "B=2 ;A=1");
  EXPECT_EQ(WholeText(gdm::kGetProperty, "P"), "A=1 ;B=2");
  // The text splits at blank plus semicolon into A=1, ;x, #B=2 and C. Only the first is kept; the
  // others are dropped without an error.
  SetWholeText(gdm::kSetProperty, "P", "A=1 ;;x ;#B=2 ;C");
  EXPECT_EQ(WholeText(gdm::kGetProperty, "P"), "A=1");
  // The first equals sign ends the name, and later ones belong to the value.
  SetWholeText(gdm::kSetProperty, "P", "A=1=2");
  EXPECT_EQ(GDM::GetPropertyItem("P", "A"), "1=2");

  // The binding takes raw values. The line break appears as a marker only in the record's text,
  // and reading the item returns it as it was set.
  GDM::SetProperty("P", {{"A", "1"}, {"B", "x\r\ny"}});
  EXPECT_EQ(WholeText(gdm::kGetProperty, "P"), "A=1 ;B=x<+Rx7Ytsc/>y");
  EXPECT_EQ(GDM::GetPropertyItem("P", "B"), "x\r\ny");
}

TEST_F(StoreRecordsTest, ItemAndSizeOperationsCreateWhatTheyReach) {
  EXPECT_EQ(CountOf(gdm::kGetPropertySize, "new"), 0);
  EXPECT_TRUE(GDM::HasProperty("new"));
  EXPECT_EQ(WholeText(gdm::kGetProperty, "new"), "");
  EXPECT_EQ(GDM::GetPropertyItem("new", "F"), "");
  // Asking for the size created an empty record, and reading F then added that field, so the size
  // goes from 0 to 1.
  EXPECT_EQ(CountOf(gdm::kGetPropertySize, "new"), 1);
  EXPECT_EQ(WholeText(gdm::kGetProperty, "absent"),
            "(failed) GDMGDMD01 key is not exist.key=absent");
  GDM::DeleteProperty("new");
  EXPECT_FALSE(GDM::HasProperty("new"));
}

TEST_F(StoreRecordsTest, StringListsSplitAtFieldSeparatorAndJoinWithLineEnds) {
  SetWholeText(gdm::kSetStringList, "L", "a ;b ;c");
  EXPECT_EQ(CountOf(gdm::kGetStringListSize, "L"), 3);
  const std::string joined = WholeText(gdm::kGetStringList, "L");
  EXPECT_EQ(joined, "a\r\nb\r\nc");
  // Line ends do not separate items when a list is set, so the joined text of three items goes
  // back in as a single item. Getting and setting whole lists is therefore no round trip.
  SetWholeText(gdm::kSetStringList, "L", joined.c_str());
  EXPECT_EQ(CountOf(gdm::kGetStringListSize, "L"), 1);
  // A separator at the end opens one more item, here an empty third one.
  SetWholeText(gdm::kSetStringList, "L", "a ;b ;");
  EXPECT_EQ(CountOf(gdm::kGetStringListSize, "L"), 3);
  EXPECT_EQ(GetIndexed(gdm::kGetStringListItem, "L", 2), "");
  // An empty text still gives one empty item, not a list of size 0.
  SetWholeText(gdm::kSetStringList, "L", "");
  EXPECT_EQ(CountOf(gdm::kGetStringListSize, "L"), 1);
}

TEST_F(StoreRecordsTest, IndexMinusOneAppendsAndOtherIndexesOutsideAreRefused) {
  SetWholeText(gdm::kSetStringList, "L", "a");
  EXPECT_EQ(SetIndexed(gdm::kSetStringListItem, "L", -1, "b"), 0);
  EXPECT_EQ(SetIndexed(gdm::kSetStringListItem, "L", 0, "A"), 0);
  EXPECT_EQ(WholeText(gdm::kGetStringList, "L"), "A\r\nb");
  std::string error;
  // The list has two items, so index 2 is just past the end. It is refused and not taken as an
  // append; only -1 asks for that.
  EXPECT_EQ(SetIndexed(gdm::kSetStringListItem, "L", 2, "c", &error), -1);
  EXPECT_EQ(error, "GDMGDMD02 index is out of range.key=L,index=2");
  EXPECT_EQ(SetIndexed(gdm::kSetStringListItem, "L", -2, "c"), -1);
  // For a getter -1 has no meaning and is refused like any other index outside the list.
  EXPECT_EQ(GetIndexed(gdm::kGetStringListItem, "L", -1),
            "(failed) GDMGDMD02 index is out of range.key=L,index=-1");
  EXPECT_EQ(GetIndexed(gdm::kGetStringListItem, "L", 2),
            "(failed) GDMGDMD02 index is out of range.key=L,index=2");
  // The refused calls above left the list as it was.
  EXPECT_EQ(WholeText(gdm::kGetStringList, "L"), "A\r\nb");
}

TEST_F(StoreRecordsTest, RecordListsSkipEmptyPieces) {
  // The doubled and the closing line end both produce empty pieces, which are skipped here, though
  // a string list keeps its empty items.
  SetWholeText(gdm::kSetPropertyList, "R", "A=1\r\n\r\nA=2\r\n");
  EXPECT_EQ(CountOf(gdm::kGetPropertyListSize, "R"), 2);
  EXPECT_EQ(WholeText(gdm::kGetPropertyList, "R"), "A=1\r\nA=2\r\n");
  EXPECT_EQ(SetIndexed(gdm::kSetPropertyListItem, "R", -1, "B=3 ;A=4"), 0);
  EXPECT_EQ(GetIndexed(gdm::kGetPropertyListItem, "R", 2), "A=4 ;B=3");

  ErrorText error;
  ReturnedText field;
  // Reading the absent field NEW succeeds and adds it to record 0, as the next check shows.
  ASSERT_EQ(StoreEntry<gdm::GetPropertyListFieldFn>(gdm::kGetPropertyListField)(
                "R", 0, "NEW", &field.data, &field.length, error.text),
            0);
  EXPECT_EQ(GetIndexed(gdm::kGetPropertyListItem, "R", 0), "A=1 ;NEW=");
  // A lone line feed gets a different marker from a CR LF pair, so the text keeps the two kinds of
  // line break apart.
  ASSERT_EQ(StoreEntry<gdm::SetPropertyListFieldFn>(gdm::kSetPropertyListField)("R", 1, "A", "x\ny",
                                                                                0, error.text),
            0);
  EXPECT_EQ(GetIndexed(gdm::kGetPropertyListItem, "R", 1), "A=x<+Nx7Ytsc/>y");
  // This field setter refuses -1, whereas the INI-plus one appends a record for it. A record has
  // to be appended through the item setter first.
  EXPECT_EQ(StoreEntry<gdm::SetPropertyListFieldFn>(gdm::kSetPropertyListField)("R", -1, "A", "v",
                                                                                0, error.text),
            -1);
  EXPECT_EQ(error.str(), "GDMGDMD02 index is out of range.key=R,index=-1");

  GDM::RecordList records;
  GDM::GetPropertyList("R", records);
  ASSERT_EQ(records.size(), 3u);
  // Records fetched through the binding hold the real line feed, not the marker.
  EXPECT_EQ(records[1].at("A"), "x\ny");
}

TEST_F(StoreRecordsTest, TablesRowsAndCells) {
  // Line ends split the rows and blank plus semicolon the cells, so this gives a row of two cells
  // and a row of one; rows need not be equally long.
  SetWholeText(gdm::kSetTable, "T", "a ;b\r\nc");
  EXPECT_EQ(CountOf(gdm::kGetTableRowCount, "T"), 2);
  EXPECT_EQ(WholeText(gdm::kGetTable, "T"), "a ;b\r\nc\r\n");
  // A single row is read with its cells joined by line ends, but it is set, as in the next call,
  // with the field separator.
  EXPECT_EQ(GetIndexed(gdm::kGetTableRow, "T", 0), "a\r\nb");
  EXPECT_EQ(SetIndexed(gdm::kSetTableRow, "T", -1, "x ;y"), 0);
  EXPECT_EQ(WholeText(gdm::kGetTable, "T"), "a ;b\r\nc\r\nx ;y\r\n");

  ErrorText error;
  auto setCell = StoreEntry<gdm::SetTableCellFn>(gdm::kSetTableCell);
  // Column -1 appends a cell, turning row 1 from c into c and d; column 0 then overwrites the
  // first cell with C.
  EXPECT_EQ(setCell("T", 1, -1, "d", 0, error.text), 0);
  EXPECT_EQ(setCell("T", 1, 0, "C", 0, error.text), 0);
  ReturnedText cell;
  ASSERT_EQ(StoreEntry<gdm::GetTableCellFn>(gdm::kGetTableCell)("T", 1, 1, &cell.data, &cell.length,
                                                                error.text),
            0);
  EXPECT_EQ(cell.text(), "d");
  EXPECT_EQ(GetIndexed(gdm::kGetTableRow, "T", 1), "C\r\nd");
  EXPECT_EQ(setCell("T", 1, 5, "z", 0, error.text), -1);
  EXPECT_EQ(error.str(), "GDMGDMD02 index is out of range.key=T,row=1,column=5");
  // The row is refused although the column asks for an append, and the error names no column. With
  // three rows, 3 is just past the end, and the row setter below refuses it too.
  EXPECT_EQ(setCell("T", 3, -1, "z", 0, error.text), -1);
  EXPECT_EQ(error.str(), "GDMGDMD02 index is out of range.key=T,row=3");
  EXPECT_EQ(SetIndexed(gdm::kSetTableRow, "T", 3, "q"), -1);

  // Counting the rows of an absent table creates it, so the whole read afterwards gives an empty
  // text and not a missing key error.
  EXPECT_EQ(CountOf(gdm::kGetTableRowCount, "fresh"), 0);
  EXPECT_TRUE(StoreEntry<gdm::HasFn>(gdm::kHasTable)("fresh"));
  EXPECT_EQ(WholeText(gdm::kGetTable, "fresh"), "");
}

TEST_F(StoreRecordsTest, ReservedOrdinalsDoNothing) {
  ErrorText error;
  ReturnedText text;
  // The count starts at 33, a value no empty answer would give, so the check at the end shows that
  // the ordinal reported success without writing to it. The null text pointer and the untouched
  // error buffer show the same for the other outputs.
  int32_t count = 33;
  EXPECT_EQ(
      StoreEntry<gdm::GetTextFn>(gdm::kGetReserved)("r", &text.data, &text.length, error.text), 0);
  EXPECT_EQ(StoreEntry<gdm::SetTextFn>(gdm::kSetReserved)("r", "x", 1, error.text), 0);
  EXPECT_EQ(StoreEntry<gdm::HasFn>(gdm::kHasReserved)("r"), 0);
  EXPECT_EQ(StoreEntry<gdm::GetCountFn>(gdm::kGetReservedCount)("r", &count, error.text), 0);
  EXPECT_EQ(StoreEntry<gdm::GetTableCellFn>(gdm::kGetReservedCell)("r", 0, 0, &text.data,
                                                                   &text.length, error.text),
            0);
  EXPECT_EQ(StoreEntry<gdm::SetTableCellFn>(gdm::kSetReservedCell)("r", 0, 0, "x", 1, error.text),
            0);
  EXPECT_EQ(count, 33);
  EXPECT_EQ(text.data, nullptr);
  EXPECT_TRUE(error.untouched());
}

}  // namespace
