/*
 * Reads and edits a packet's record lists in two steps: Find locates a section without creating
 * it, and RecordAt turns an index into a record pointer or null. Readers return copies and answer
 * a missing section or record with an empty or false result. Writers go through operator[], which
 * creates the section, and the single-record ones append when the index hits no record. Where an
 * argument may belong to the same packet, it is copied first or the self-assignment is skipped.
 */
#include "framework/config/qv_ini_plus.h"

#include <cstddef>

namespace {

// The record at index, or null when index (compared as unsigned) is not below the record count.
template <class Vector>
auto RecordAt(Vector& records, int index) -> decltype(&records[0]) {
  // With a 32-bit int, -1 becomes 4294967295 and fails the same bound as an index past the end, so
  // one comparison covers both.
  const auto position = static_cast<unsigned int>(index);
  return position < records.size() ? &records[position] : nullptr;
}

}  // namespace

// The pointer leads into the map itself and is valid only while the section stays there.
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
  // An index that hits no record is not kept as a position: with two records, index 7 makes the
  // new record number 2.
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
  // The result is ignored because record stays empty on failure. A caller that must tell a missing
  // record from an empty one needs the bool overload.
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
  // Inserting a vector's own range into itself is undefined, hence the separate copy. Adding a
  // list of two to itself leaves four records and returns 2.
  mine.insert(mine.end(), copy.begin(), copy.end());
  return static_cast<int>(copy.size());
}

void QVIniPlus::Add(const QVIniPlus& other) {
  if (&other == this) {
    const QVIniPlus copy(other);
    // The argument is now another object, so this recurses once and each section's list ends up
    // doubled.
    Add(copy);
    return;
  }
  // A section without records in other is still created here, since AddRecords enters the name
  // before it appends.
  for (const auto& [name, records] : other) AddRecords(name, records);
}
