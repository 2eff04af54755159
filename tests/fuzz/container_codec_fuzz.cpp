// Fuzz target of the container text codec: any bytes are decoded as a list, a record, a record
// list and a record list with a header, with the framework's separators; what decodes is encoded
// and decoded again and must come back the same. The one loss the format has is an empty record
// of a record list, which is written as nothing: it must be the only difference.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "framework/types/container_codec.h"

namespace {

const std::string kFieldSeparator = " ;";
const std::string kRecordSeparator = "\r\n";

void Require(bool condition) {
  if (!condition) std::abort();
}

void ListRoundTrip(const std::string& text) {
  CodecStringList items;
  StringToVector(text, kFieldSeparator, items);
  CodecStringList again;
  StringToVector(VectorToString(items, kFieldSeparator, false), kFieldSeparator, again);
  Require(again == items);
  // The trailing form adds one empty item.
  StringToVector(VectorToString(items, kFieldSeparator, true), kFieldSeparator, again);
  items.emplace_back();
  Require(again == items);
}

void RecordRoundTrip(const std::string& text) {
  CodecRecord record;
  StringToMap(text, record, kFieldSeparator);
  for (bool trailing : {false, true}) {
    CodecRecord again;
    StringToMap(MapToString(record, kFieldSeparator, trailing), again, kFieldSeparator);
    Require(again == record);
  }
}

CodecRecordList WithoutEmptyRecords(const CodecRecordList& records) {
  CodecRecordList kept;
  for (const CodecRecord& record : records) {
    if (!record.empty()) kept.push_back(record);
  }
  return kept;
}

void RecordListRoundTrip(const std::string& text) {
  CodecRecordList records;
  StringToVecMap(text, records, kFieldSeparator, kRecordSeparator);
  CodecRecordList again;
  StringToVecMap(VecMapToString(records, kFieldSeparator, kRecordSeparator), again, kFieldSeparator,
                 kRecordSeparator);
  Require(again == WithoutEmptyRecords(records));
}

void HeaderRoundTrip(const std::string& text) {
  CodecRecordList records;
  CodecRecord header;
  StringToVecMapEx(text, records, header, kFieldSeparator, kRecordSeparator);
  if (text.empty() || text[0] != '#') {
    CodecRecordList plain;
    StringToVecMap(text, plain, kFieldSeparator, kRecordSeparator);
    Require(header.empty() && records == plain);
    return;
  }
  const std::string written = "#" + MapToString(header, kFieldSeparator, false) + kRecordSeparator +
                              VecMapToString(records, kFieldSeparator, kRecordSeparator);
  CodecRecordList againRecords;
  CodecRecord againHeader;
  StringToVecMapEx(written, againRecords, againHeader, kFieldSeparator, kRecordSeparator);
  Require(againHeader == header);
  Require(againRecords == WithoutEmptyRecords(records));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  ListRoundTrip(text);
  RecordRoundTrip(text);
  RecordListRoundTrip(text);
  HeaderRoundTrip(text);
  return 0;
}
