#include "framework/config/field_definition_table.h"

#include <vector>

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
  // The files to read are found without the load lock: callers that find nothing to load (the
  // files are loaded, or absent) do not wait for one another's look-ups in the folder.
  std::vector<std::string> wanted;
  for (const char* name : kFieldDefinitionFiles) {
    std::string path = propDir + name;
    if (!Contains(path) && fileSystem.Exists(path)) wanted.push_back(std::move(path));
  }
  if (wanted.empty()) return;
  std::lock_guard<std::mutex> loading(loadLock_);
  for (const std::string& path : wanted) {
    if (Contains(path)) continue;  // loaded meanwhile by another caller
    auto ini = std::make_shared<TIni>();
    load(path, *ini);
    Insert(path, std::move(ini));
  }
}
