/*
 * Writes lists, records and record lists as separated text and reads them back. The writers escape
 * each value and join the results in a chunked buffer. The readers build on one cutting routine:
 * record lists are cut into records, records into fields, and values are restored last. Results
 * are built in locals and moved to the caller's object at the end, so an exception on the way
 * leaves that object unchanged. SplitLines is the exception, as it appends directly.
 */
#include "framework/types/container_codec.h"

#include <utility>

#include "framework/types/line_break_markers.h"
#include "framework/types/t_string_buffer.h"

namespace {

// The sizes the codec's writers give their buffers.
constexpr int kFirstChunk = 5120;
constexpr int kStepChunk = 3072;

}  // namespace

std::string VectorToString(const CodecStringList& items, const std::string& separator,
                           bool trailing) {
  TStringBuffer buffer(kFirstChunk, kStepChunk);
  for (size_t i = 0; i < items.size(); ++i) {
    buffer << EscapeLineBreaks(items[i]);
    if (i + 1 < items.size()) buffer << separator;
  }
  if (trailing) buffer << separator;
  return buffer.ToString();
}

std::string MapToString(const CodecRecord& record, const std::string& separator, bool trailing) {
  TStringBuffer buffer(kFirstChunk, kStepChunk);
  bool first = true;
  for (const auto& [key, value] : record) {
    if (!first) buffer << separator;
    first = false;
    // The key goes out as it is, so a key holding "=" comes back cut: "a=b" with value 1 is read
    // as key "a", value "b=1".
    buffer << key << '=' << EscapeLineBreaks(value);
  }
  if (trailing) buffer << separator;
  return buffer.ToString();
}

std::string VecMapToString(const CodecRecordList& records, const std::string& fieldSeparator,
                           const std::string& recordSeparator) {
  TStringBuffer buffer(kFirstChunk, kStepChunk);
  for (const CodecRecord& record : records) {
    // An empty record leaves nothing but its separator, and StringToVecMap skips empty pieces, so
    // such a record is lost on a round trip.
    buffer << MapToString(record, fieldSeparator, false) << recordSeparator;
  }
  return buffer.ToString();
}

void SplitLines(const std::string& text, CodecStringList& lines) {
  if (text.empty()) return;
  size_t start = 0;
  for (size_t lf = text.find('\n'); lf != std::string::npos; lf = text.find('\n', start)) {
    size_t end = lf;
    // The bound at start keeps an empty line from reaching back into the line before it.
    if (end > start && text[end - 1] == '\r') --end;
    lines.push_back(text.substr(start, end - start));
    start = lf + 1;
  }
  // After a final LF start equals the text's size, which substr accepts: "a CR LF b LF" gives "a",
  // "b" and an empty line.
  lines.push_back(text.substr(start));
}

CodecStringList CutText(std::string_view text, std::string_view separator) {
  CodecStringList pieces;
  // An empty separator would be found at pos again and again without moving on, and the loop below
  // would not end.
  if (separator.empty()) {
    pieces.emplace_back(text);
    return pieces;
  }
  size_t pos = 0;
  for (size_t found = text.find(separator, pos); found != std::string_view::npos;
       found = text.find(separator, pos)) {
    pieces.emplace_back(text.substr(pos, found - pos));
    // Matches do not overlap: "a;;;b" cut at ";;" gives "a" and ";b".
    pos = found + separator.size();
  }
  pieces.emplace_back(text.substr(pos));
  return pieces;
}

CodecRecord ReadRawFields(std::string_view text, std::string_view separator) {
  CodecRecord fields;
  for (const std::string& piece : CutText(text, separator)) {
    if (piece.empty() || piece[0] == ';' || piece[0] == '#') continue;
    // Only the first "=" divides, so "A=1=2" gives key "A" with value "1=2", and "=x" gives an
    // empty key.
    const size_t eq = piece.find('=');
    if (eq == std::string::npos) continue;
    fields[piece.substr(0, eq)] = piece.substr(eq + 1);
  }
  return fields;
}

void StringToVector(const std::string& text, const std::string& separator, CodecStringList& items) {
  CodecStringList pieces = CutText(text, separator);
  // Restoring must follow the cutting, or a line break brought back inside a value could be taken
  // for a separator.
  for (std::string& piece : pieces) piece = RestoreLineBreaks(piece);
  items = std::move(pieces);
}

void StringToMap(const std::string& text, CodecRecord& record, const std::string& separator) {
  CodecRecord fields = ReadRawFields(text, separator);
  for (auto& [key, value] : fields) value = RestoreLineBreaks(value);
  record = std::move(fields);
}

void StringToVecMap(const std::string& text, CodecRecordList& records,
                    const std::string& fieldSeparator, const std::string& recordSeparator) {
  CodecRecordList read;
  // The separator written after the last record yields an empty last piece, which the check below
  // drops.
  for (const std::string& piece : CutText(text, recordSeparator)) {
    if (piece.empty()) continue;
    CodecRecord record;
    StringToMap(piece, record, fieldSeparator);
    read.push_back(std::move(record));
  }
  records = std::move(read);
}

void StringToVecMapEx(const std::string& text, CodecRecordList& records, CodecRecord& header,
                      const std::string& fieldSeparator, const std::string& recordSeparator) {
  CodecRecord readHeader;
  CodecRecordList readRecords;
  if (!text.empty() && text[0] == '#') {
    // The header runs from behind the "#" to the first record separator; without a separator
    // (an empty one does not split) nothing is read.
    const size_t end = recordSeparator.empty() ? std::string::npos : text.find(recordSeparator, 1);
    if (end != std::string::npos) {
      // In "#V=1 CR LF A=2 CR LF" the separator is found at 4, so the header is the 3 bytes "V=1"
      // and the records start at 6.
      StringToMap(text.substr(1, end - 1), readHeader, fieldSeparator);
      StringToVecMap(text.substr(end + recordSeparator.size()), readRecords, fieldSeparator,
                     recordSeparator);
    }
  } else {
    StringToVecMap(text, readRecords, fieldSeparator, recordSeparator);
  }
  // Both outputs are replaced on every path, so nothing from an earlier call survives when the
  // header's separator is missing.
  header = std::move(readHeader);
  records = std::move(readRecords);
}

int FindInVecMap(const CodecRecordList& records, const std::string& key, const std::string& value,
                 bool exact) {
  for (size_t i = 0; i < records.size(); ++i) {
    const auto field = records[i].find(key);
    // A record without the key never matches, not even when the empty value is sought.
    if (field == records[i].end()) continue;
    const bool match =
        exact ? field->second == value : field->second.find(value) != std::string::npos;
    if (match) return static_cast<int>(i);
  }
  return -1;
}

std::string FindKeyByValue(const CodecRecord& record, const std::string& value) {
  for (const auto& [key, fieldValue] : record) {
    if (fieldValue == value) return key;
  }
  // An empty result can also be a match, since ReadRawFields can store an empty key.
  return std::string();
}

void AppendVecMap(CodecRecordList& records, const CodecRecordList& more) {
  // Copies first, so that appending a list to itself doubles it once.
  const CodecRecordList copy = more;
  // The source must be another vector: insert does not allow iterators into the vector it grows,
  // which may also move its elements.
  records.insert(records.end(), copy.begin(), copy.end());
}

std::string GetMapValue(const CodecRecord& record, const std::string& key) {
  const auto field = record.find(key);
  // A missing key and a stored empty value look alike here; a caller that must tell them apart
  // needs find on the record.
  return field == record.end() ? std::string() : field->second;
}
