#include "framework/config/qv_ini_plus.h"

#include <cstddef>

#include "framework/types/qv_string_buffer.h"

namespace {

// The record at index, or null when index (compared as unsigned) is not below the record count.
template <class Vector>
auto RecordAt(Vector& records, int index) -> decltype(&records[0]) {
  const auto position = static_cast<unsigned int>(index);
  return position < records.size() ? &records[position] : nullptr;
}

bool IsBlankOrTab(char c) { return c == ' ' || c == '\t'; }

}  // namespace

// The reader is one pass over the bytes:
//
//   line start --"[" --> open --"]" --> closed --LF--> header: the section read before it (the
//       |                  ^              |             "pending" one) is stored with its body,
//   blank/tab stay         |  other byte   |             and this name becomes pending
//   at line start          +--- cancels ---+  (blank, tab, CR keep it closed; a further "]"
//                                             after a cancel closes it anew)
//
// A pending section's body runs from the byte after its header line to the end of the line before
// the next header (or to the end of the text).
void QVIniPlus::Parse(const QVString& text) {
  clear();
  bool lineStart = true;
  bool open = false;
  bool closed = false;
  bool pending = false;
  QVString pendingName;
  std::ptrdiff_t bodyStart = 0;
  std::ptrdiff_t previousLineEnd = 0;  // last content position of the previous line
  std::ptrdiff_t nameStart = 0;
  std::ptrdiff_t nameEnd = 0;

  const auto storePending = [&](std::ptrdiff_t bodyEnd) {  // bodyEnd inclusive
    QVPropertyVector table;
    if (bodyEnd >= bodyStart) {
      table.FromString(QVString(text.substr(static_cast<size_t>(bodyStart),
                                            static_cast<size_t>(bodyEnd - bodyStart + 1))));
    }
    (*this)[pendingName] = table;
  };
  const auto headerName = [&] {
    return QVString(
        text.substr(static_cast<size_t>(nameStart), static_cast<size_t>(nameEnd - nameStart + 1)));
  };

  const auto size = static_cast<std::ptrdiff_t>(text.size());
  for (std::ptrdiff_t i = 0; i < size; ++i) {
    const char c = text[static_cast<size_t>(i)];
    if (c == '\n') {
      if (closed) {
        if (pending) storePending(previousLineEnd);
        pendingName = headerName();
        pending = true;
        bodyStart = i + 1;
      }
      if (i > 0) previousLineEnd = text[static_cast<size_t>(i - 1)] == '\r' ? i - 2 : i - 1;
      lineStart = true;
      open = false;
      closed = false;
      continue;
    }
    if (closed && !IsBlankOrTab(c) && c != '\r') {
      closed = false;  // "]" followed by more text: no header (this byte closes nothing)
      continue;
    }
    if (c == '[' && lineStart) {
      open = true;
      lineStart = false;
      nameStart = i + 1;
    } else if (c == ']' && open) {
      nameEnd = i - 1;
      closed = true;
    } else if (!IsBlankOrTab(c)) {
      lineStart = false;
    }
  }
  if (pending) storePending(closed ? previousLineEnd : size - 1);
  if (closed) (*this)[headerName()] = QVPropertyVector();
}

QVString QVIniPlus::ToString() const {
  QVStringBuffer buffer(20480, 10240);
  for (const auto& [name, records] : *this) {
    buffer << "[" << name << "]" << RecordSeparator();
    // A record without fields is an empty line, which the reader skips: an empty record does not
    // survive a round trip. Values holding " ;" are cut there when read. The format keeps both.
    buffer << records.ToString(RecordSeparator());
  }
  return buffer.ToString();
}

const QVPropertyVector* QVIniPlus::Find(const QVString& section) const {
  const auto it = find(section);
  return it == end() ? nullptr : &it->second;
}

bool QVIniPlus::IsSectionExist(const QVString& section) const { return Find(section) != nullptr; }

int QVIniPlus::GetSectionSize(const QVString& section) const {
  const QVPropertyVector* records = Find(section);
  return records == nullptr ? -1 : static_cast<int>(records->size());
}

QVStringVector QVIniPlus::GetSectionNames() const {
  QVStringVector names;
  for (const auto& section : *this) names.push_back(section.first);
  return names;
}

QVString QVIniPlus::GetField(const QVString& section, const QVString& name, int index) const {
  const QVPropertyVector* records = Find(section);
  if (records == nullptr) return QVString();
  const QVProperty* record = RecordAt(*records, index);
  return record == nullptr ? QVString() : record->GetValue(name);
}

void QVIniPlus::PutField(const QVString& section, const QVString& name, const QVString& value,
                         int index) {
  QVPropertyVector& records = (*this)[section];
  if (QVProperty* record = RecordAt(records, index)) {
    (*record)[name] = value;
    return;
  }
  QVProperty record;
  record[name] = value;
  records.push_back(record);
}

bool QVIniPlus::GetProperty(QVProperty& out, const QVString& section, int index) const {
  const QVPropertyVector* records = Find(section);
  if (records == nullptr) return false;
  const QVProperty* record = RecordAt(*records, index);
  if (record == nullptr) return false;
  if (record != &out) out = *record;
  return true;
}

QVProperty QVIniPlus::GetProperty(const QVString& section, int index) const {
  QVProperty record;
  GetProperty(record, section, index);
  return record;
}

void QVIniPlus::PutProperty(const QVString& section, const QVProperty& record, int index) {
  QVPropertyVector& records = (*this)[section];
  if (QVProperty* stored = RecordAt(records, index)) {
    if (stored != &record) *stored = record;
  } else {
    records.push_back(record);  // push_back copes with record living in records
  }
}

bool QVIniPlus::GetVecProperty(QVPropertyVector& out, const QVString& section) const {
  const QVPropertyVector* records = Find(section);
  if (records == nullptr) return false;
  if (records != &out) out = *records;
  return true;
}

QVPropertyVector QVIniPlus::GetVecProperty(const QVString& section) const {
  const QVPropertyVector* records = Find(section);
  return records == nullptr ? QVPropertyVector() : *records;
}

void QVIniPlus::SetVecProperty(const QVString& section, const QVPropertyVector& records) {
  QVPropertyVector copy(records);  // records may be this very section's list
  (*this)[section].swap(copy);
}

int QVIniPlus::AddRecords(const QVString& section, const QVPropertyVector& records) {
  const QVPropertyVector copy(records);  // records may be this very section's list
  QVPropertyVector& mine = (*this)[section];
  mine.insert(mine.end(), copy.begin(), copy.end());
  return static_cast<int>(copy.size());
}

void QVIniPlus::Add(const QVIniPlus& other) {
  if (&other == this) {
    const QVIniPlus copy(other);
    Add(copy);
    return;
  }
  for (const auto& [name, records] : other) AddRecords(name, records);
}
