#include "framework/config/field_definition_table.h"

FieldDefinitionTable g_mapFlddef;

namespace {

const char* const kFieldDefinitionFiles[] = {"FLDDEF.INI", "SVRFLDDEF.INI"};

}  // namespace

FieldDefinitionTable::Tables FieldDefinitionTable::Snapshot() const {
  std::lock_guard<std::mutex> lock(lock_);
  return tables_;
}

bool FieldDefinitionTable::Contains(const std::string& path) const {
  std::lock_guard<std::mutex> lock(lock_);
  return tables_.count(path) != 0;
}

bool FieldDefinitionTable::Insert(const std::string& path, std::shared_ptr<const TIni> table) {
  std::lock_guard<std::mutex> lock(lock_);
  return tables_.try_emplace(path, std::move(table)).second;
}

void FieldDefinitionTable::Clear() {
  Tables released;  // the last reference of a table may go here, outside the lock
  {
    std::lock_guard<std::mutex> lock(lock_);
    released.swap(tables_);
  }
}

size_t FieldDefinitionTable::Size() const {
  std::lock_guard<std::mutex> lock(lock_);
  return tables_.size();
}

void FieldDefinitionTable::LoadFiles(const std::string& propDir, const EncryptedIniLoader& load,
                                     platform::FileSystem& fileSystem) {
  std::lock_guard<std::mutex> loading(loadLock_);
  for (const char* name : kFieldDefinitionFiles) {
    const std::string path = propDir + name;
    if (!fileSystem.Exists(path) || Contains(path)) continue;
    auto ini = std::make_shared<TIni>();
    load(path, *ini);
    Insert(path, std::move(ini));
  }
}
