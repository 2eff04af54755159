// The engine's table of field-definition files (g_mapFlddef): the decrypted sections of the
// property folder's "FLDDEF.INI" and "SVRFLDDEF.INI", under the full path of each file. The
// record checks search it in path order, so with both files in one folder FLDDEF.INI comes first.
//
// The login refresh empties and fills it while no request runs, and requests only read it; it is
// guarded all the same, and readers take a snapshot of shared, immutable tables, so that a table
// stays valid for a reader even when a clear runs meanwhile.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "framework/config/t_ini.h"
#include "qvplatform/file_system.h"

class FieldDefinitionTable {
 public:
  using Tables = std::map<std::string, std::shared_ptr<const TIni>>;

  FieldDefinitionTable() = default;
  FieldDefinitionTable(const FieldDefinitionTable&) = delete;
  FieldDefinitionTable& operator=(const FieldDefinitionTable&) = delete;

  // Every loaded table under its path, in path order.
  Tables Snapshot() const;
  bool Contains(const std::string& path) const;
  // Enters the table under path unless the path has one already; false then.
  bool Insert(const std::string& path, std::shared_ptr<const TIni> table);
  void Clear();
  size_t Size() const;

 private:
  mutable std::mutex lock_;
  Tables tables_;
};

extern FieldDefinitionTable g_mapFlddef;

// Fills a TIni from an encrypted INI file; raises TException when the file cannot be read or
// decrypted.
using EncryptedIniLoader = std::function<void(const std::string& path, TIni& table)>;

// For "FLDDEF.INI" and then "SVRFLDDEF.INI": the path is propDir (ending with a separator)
// followed directly by the name; a file that exists there and whose path the table lacks is
// loaded and entered. An absent file is skipped silently; a path already loaded is not read
// again. A loader's TException passes on: that file gets no entry and a later one is not tried.
void LoadFieldDefinitionFiles(FieldDefinitionTable& table, const std::string& propDir,
                              const EncryptedIniLoader& load,
                              platform::FileSystem& fileSystem = platform::DefaultFileSystem());

// The same on g_mapFlddef, for the property folder of g_SysInfo, loaded by
// g_SysProperty->LoadEncryptIni (which logs the failure and raises QVFR040). TException
// "[LoadFieldDefinitionFiles] module not started." when those objects do not exist.
void LoadFieldDefinitionFiles();
// Empties g_mapFlddef.
void ClearFieldDefinitionFiles();
