/*
 * Turns records, lists and tables into single strings and back by calling the container text codec
 * with g_FieldSeparator inside a record or row and g_RecordSeparator between them. Tables are the
 * one form assembled here, row by row from the codec's list calls. No state is kept between calls.
 */
#include "value_texts.h"

#include "framework/types/shared_constants.h"

namespace gdm_store {

std::string RecordText(const CodecRecord& record) {
  return MapToString(record, g_FieldSeparator, false);
}

CodecRecord ReadRecordText(const std::string& text) {
  CodecRecord record;
  StringToMap(text, record, g_FieldSeparator);
  return record;
}

std::string LinesText(const StringRow& items) {
  return VectorToString(items, g_RecordSeparator, false);
}

// Not the inverse of LinesText, which joins with g_RecordSeparator: what that writes comes back
// from here as one item.
StringRow ReadItemsText(const std::string& text) {
  StringRow items;
  StringToVector(text, g_FieldSeparator, items);
  return items;
}

std::string RecordListText(const CodecRecordList& records) {
  return VecMapToString(records, g_FieldSeparator, g_RecordSeparator);
}

CodecRecordList ReadRecordListText(const std::string& text) {
  CodecRecordList records;
  StringToVecMap(text, records, g_FieldSeparator, g_RecordSeparator);
  return records;
}

std::string TableText(const std::vector<StringRow>& rows) {
  std::string text;
  for (const StringRow& row : rows) {
    text += VectorToString(row, g_FieldSeparator, false);
    text += g_RecordSeparator;
  }
  return text;
}

std::vector<StringRow> ReadTableText(const std::string& text) {
  StringRow pieces;
  StringToVector(text, g_RecordSeparator, pieces);
  std::vector<StringRow> rows;
  for (const std::string& piece : pieces) {
    // TableText ends each row with the separator, so the cut leaves an empty last piece that must
    // not become a row.
    if (!piece.empty()) rows.push_back(ReadItemsText(piece));
  }
  return rows;
}

}  // namespace gdm_store
