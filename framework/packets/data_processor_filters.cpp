// DataProcessor: Filter, ProcessBuf and ProcessLine over the formats of section "20".
#include <algorithm>
#include <cstring>
#include <string>

#include "framework/packets/data_processor.h"
#include "framework/types/container_codec.h"
#include "framework/types/str_util.h"

namespace {

constexpr char kFilterSection[] = "20";
constexpr char kItemSeparator[] = " ;";
constexpr char kLineSeparator[] = "\r\n";
constexpr int kFirstWorkBuffer = 4000;
// Longer names are cut to this length before the lookup: an item named ABCDEFGHIJ is looked up as
// ABCDEFGHI.
constexpr size_t kComparedNameLength = 9;

// Removes the fields that fields does not define and those whose value is blank.
template <typename Map>
void FilterRecord(Map& record, const DataProcessor::FormatFields& fields) {
  for (auto it = record.begin(); it != record.end();) {
    const bool keep = fields.count(it->first) != 0 && !StrUtil::Trim(it->second).empty();
    // The iterator returned by erase is the one to go on with, as the erased one is no longer
    // valid.
    it = keep ? std::next(it) : record.erase(it);
  }
}

// Whether an item of a delimited line is kept: name "=" value with a value holding a byte other
// than a blank, and a name whose first 9 bytes name a defined field.
bool KeepItem(const std::string& item, const DataProcessor::FormatFields& fields) {
  // The first "=" ends the name, so the value may contain others. "A=" is dropped for having no
  // value, while "A= x" is kept with its blank.
  const size_t equals = item.find('=');
  if (equals == std::string::npos || equals + 1 >= item.size()) return false;
  if (item.find_first_not_of(' ', equals + 1) == std::string::npos) return false;
  return fields.count(item.substr(0, std::min(equals, kComparedNameLength))) != 0;
}

bool EndsWith(const std::string& text, const std::string& end) {
  // The size test comes first because the subtraction would wrap around for a text shorter than
  // the end.
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The work buffer of ProcessBuf, released whatever happens.
struct WorkBuffer {
  // ProcessLine takes both members by reference and may replace the array, so the destructor frees
  // whichever array is current at the end.
  char* data = new char[kFirstWorkBuffer];
  int size = kFirstWorkBuffer;
  ~WorkBuffer() { delete[] data; }
};

}  // namespace

bool DataProcessor::Filter(Record& record, const std::string& format) const {
  const FormatFields* fields = FindFormat(kFilterSection, format);
  if (fields == nullptr) return false;
  FilterRecord(record, *fields);
  return true;
}

bool DataProcessor::Filter(QVProperty& record, const std::string& format) const {
  const FormatFields* fields = FindFormat(kFilterSection, format);
  if (fields == nullptr) return false;
  FilterRecord(record, *fields);
  return true;
}

bool DataProcessor::Filter(std::vector<Record>& records, const std::string& format) const {
  const FormatFields* fields = FindFormat(kFilterSection, format);
  if (fields == nullptr || records.empty()) return false;
  for (Record& record : records) FilterRecord(record, *fields);
  return true;
}

bool DataProcessor::Filter(QVPropertyVector& records, const std::string& format) const {
  const FormatFields* fields = FindFormat(kFilterSection, format);
  if (fields == nullptr || records.empty()) return false;
  for (QVProperty& record : records) FilterRecord(record, *fields);
  return true;
}

int DataProcessor::ProcessBuf(const std::string& text, std::string& out,
                              const std::string& format) const {
  const FormatFields* fields = FindFormat(kFilterSection, format);
  if (fields == nullptr || text.empty()) return -1;
  CodecStringList lines;
  StringToVector(text, kLineSeparator, lines);
  WorkBuffer buffer;
  // One buffer serves all lines and only grows, so a new allocation happens just for a line longer
  // than those before it allowed.
  for (std::string& line : lines) ProcessLine(line, *fields, buffer.data, buffer.size);
  out = VectorToString(lines, kLineSeparator, false);
  return static_cast<int>(out.size());
}

bool DataProcessor::ProcessLine(std::string& line, const FormatFields& fields, char*& buffer,
                                int& size) const {
  if (line.empty() || line[0] == '#') return true;
  // One byte more than the line, for the closing zero.
  const size_t needed = line.size() + 1;
  if (buffer == nullptr || size < 0 || static_cast<size_t>(size) < needed) {
    // Nothing has been written for this line yet, so the old contents need not be carried over. A
    // null buffer is accepted too, since delete[] ignores it.
    delete[] buffer;
    buffer = new char[needed];
    size = static_cast<int>(needed);
  }
  // The kept items never take more room than the line they come from.
  size_t length = 0;
  // With A and C defined, "A=1 ;B= ;C=3 ;" is cut into "A=1", "B=" and "C=3"; "B=" is dropped and
  // the line becomes "A=1 ;C=3 ;".
  size_t start = 0;
  while (start < line.size()) {
    const size_t separator = line.find(kItemSeparator, start);
    const size_t end = separator == std::string::npos ? line.size() : separator;
    const std::string item = line.substr(start, end - start);
    if (KeepItem(item, fields)) {
      // A length of zero means that no item has been kept yet, since a kept item has at least an
      // "=" and a value byte. The separator therefore stands between items, not before the first.
      if (length > 0) {
        std::memcpy(buffer + length, kItemSeparator, 2);
        length += 2;
      }
      std::memcpy(buffer + length, item.data(), item.size());
      length += item.size();
    }
    start = separator == std::string::npos ? line.size() : separator + 2;
  }
  // The length test keeps a line without kept items empty instead of leaving a lone separator.
  if (length > 0 && EndsWith(line, kItemSeparator)) {
    std::memcpy(buffer + length, kItemSeparator, 2);
    length += 2;
  }
  buffer[length] = '\0';
  // The length is passed along so that a zero byte inside a value does not cut the line short.
  line.assign(buffer, length);
  return true;
}
