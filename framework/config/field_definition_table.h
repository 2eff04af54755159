// The module's one table of host field-definition files (g_mapFlddef): the decrypted sections of
// the property folder's "FLDDEF.INI" and "SVRFLDDEF.INI", under the full path of each file. Both
// of its users read the same table: the request engine's record checks and the reply completion of
// the QVCom binding (TQVCom::Comm). Each fills it through its own loader; the login refresh
// empties it for both (framework/system/field_definition_files.h). Readers search it in path
// order, so with both files in one folder FLDDEF.INI comes first.
//
// Threads: every operation is guarded. Readers take a snapshot of shared, immutable tables, so a
// table stays valid for a reader even when a clear runs meanwhile. Loads are serialised among
// themselves (a file is read at most once between two clears) but never hold up the readers.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "framework/config/t_ini.h"
#include "qvplatform/file_system.h"

// Fills a TIni from an encrypted INI file; raises TException when the file cannot be read or
// decrypted.
using EncryptedIniLoader = std::function<void(const std::string& path, TIni& table)>;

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

  // For "FLDDEF.INI" and then "SVRFLDDEF.INI": the path is propDir (ending with a separator)
  // followed directly by the name; a file that exists there and whose path the table lacks is
  // loaded and entered. An absent file is skipped silently; a path already loaded is not read
  // again. A loader's exception passes on: that file gets no entry and a later one is not tried.
  // Every host reply calls this: once a file was found absent, it is looked for again only when
  // the folder's modification time has moved (one look-up of the folder instead of a search of
  // each file, which tries every letter case).
  void LoadFiles(const std::string& propDir, const EncryptedIniLoader& load,
                 platform::FileSystem& fileSystem = platform::DefaultFileSystem());

 private:
  using FolderTime = std::chrono::system_clock::time_point;

  // The folder whose missing files were looked for, and its modification time then.
  struct AbsenceSeen {
    std::string folder;
    FolderTime folderTime;
  };

  bool AbsenceStillHolds(const std::string& folder, FolderTime folderTime) const;
  void RememberAbsence(const std::string& folder, FolderTime folderTime);

  mutable std::mutex lock_;
  std::mutex loadLock_;  // taken before lock_, never the other way round
  Tables tables_;
  std::optional<AbsenceSeen> absence_;
};

// The module's table, empty from module load to module unload unless a user fills it.
extern FieldDefinitionTable g_mapFlddef;
