/*
 * Loads the encrypted field-definition files of a folder into a locked map from path to shared
 * table. The loading function takes the table, folder, loader and file system as arguments, and
 * the overload without arguments supplies the process's own objects. Files are read and decrypted
 * outside the table's lock, which covers single map operations only.
 */
#include "sdk/definitions/field_definition_files.h"

#include "framework/system/sys_info.h"
#include "framework/system/t_sys_property.h"
#include "framework/text/file_utils.h"
#include "framework/types/t_exception.h"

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
  // Declared before the locked block so that it is destroyed after the lock is released. Tables
  // that no snapshot still shares are then freed without making readers wait.
  Tables released;
  {
    std::lock_guard<std::mutex> lock(lock_);
    released.swap(tables_);
  }
}

size_t FieldDefinitionTable::Size() const {
  std::lock_guard<std::mutex> lock(lock_);
  return tables_.size();
}

void LoadFieldDefinitionFiles(FieldDefinitionTable& table, const std::string& propDir,
                              const EncryptedIniLoader& load, platform::FileSystem& fileSystem) {
  for (const char* name : kFieldDefinitionFiles) {
    const std::string path = propDir + name;
    // Checking Contains first saves decrypting a file again, but the lock is not held until
    // Insert. If two threads both get past this line, both load the file and Insert keeps the
    // first table.
    if (!IsFileExist(path, fileSystem) || table.Contains(path)) continue;
    auto ini = std::make_shared<TIni>();
    load(path, *ini);
    table.Insert(path, std::move(ini));
  }
}

void LoadFieldDefinitionFiles() {
  if (g_SysInfo == nullptr || g_SysProperty == nullptr) {
    throw TException("[LoadFieldDefinitionFiles] module not started.");
  }
  LoadFieldDefinitionFiles(g_mapFlddef, g_SysInfo->LocalFile.GetPropDir(),
                           [](const std::string& path, TIni& ini) {
                             g_SysProperty->LoadEncryptIni(path, ini);
                           });
}

void ClearFieldDefinitionFiles() { g_mapFlddef.Clear(); }
