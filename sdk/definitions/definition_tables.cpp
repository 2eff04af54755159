/*
 * Wraps a property table so that each read or change happens under one lock, with a second lock
 * that keeps saves in the same order as the entries they persist.
 */
#include "sdk/definitions/definition_tables.h"

DefinitionTable g_propDefinitionFiles;
DefinitionTable g_propDefinitionDigests;

std::string DefinitionTable::Get(const std::string& name) const {
  std::lock_guard<std::mutex> lock(lock_);
  return table_.GetValue(name);
}

bool DefinitionTable::Contains(const std::string& name) const {
  std::lock_guard<std::mutex> lock(lock_);
  return table_.ContainsKey(name);
}

void DefinitionTable::Set(const std::string& name, const std::string& value) {
  std::lock_guard<std::mutex> lock(lock_);
  table_[name] = value;
}

void DefinitionTable::Assign(const QVProperty& table) {
  std::lock_guard<std::mutex> lock(lock_);
  table_ = table;
}

void DefinitionTable::Clear() {
  std::lock_guard<std::mutex> lock(lock_);
  table_.clear();
}

QVProperty DefinitionTable::Snapshot() const {
  std::lock_guard<std::mutex> lock(lock_);
  return table_;
}

size_t DefinitionTable::Size() const {
  std::lock_guard<std::mutex> lock(lock_);
  return table_.size();
}

bool DefinitionTable::SetAndSave(const std::string& name, const std::string& value,
                                 const Saver& save) {
  std::lock_guard<std::mutex> saving(saveLock_);
  QVProperty copy;
  {
    // This lock ends before save runs, so slow persistence does not hold up Get, while saveLock_
    // stays held. If one thread sets A and the next sets B, the second copy holds both and is
    // saved last.
    std::lock_guard<std::mutex> lock(lock_);
    table_[name] = value;
    copy = table_;
  }
  return save(copy);
}
