#include "framework/config/field_definition_table.h"

#include <vector>

FieldDefinitionTable g_mapFlddef;

namespace {

const char* const kFieldDefinitionFiles[] = {"FLDDEF.INI", "SVRFLDDEF.INI"};

// The coarsest modification time a file system keeps (two seconds on FAT). A folder whose time
// lies within this of the look-up may change again without its time moving: its absent files are
// not remembered.
constexpr std::chrono::seconds kFolderTimeResolution{2};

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
    absence_.reset();
  }
}

bool FieldDefinitionTable::AbsenceStillHolds(const std::string& folder,
                                             FolderTime folderTime) const {
  std::lock_guard<std::mutex> lock(lock_);
  return absence_ && absence_->folder == folder && absence_->folderTime == folderTime;
}

void FieldDefinitionTable::RememberAbsence(const std::string& folder, FolderTime folderTime) {
  if (folderTime > std::chrono::system_clock::now() - kFolderTimeResolution) return;
  std::lock_guard<std::mutex> lock(lock_);
  absence_ = AbsenceSeen{folder, folderTime};
}

size_t FieldDefinitionTable::Size() const {
  std::lock_guard<std::mutex> lock(lock_);
  return tables_.size();
}

void FieldDefinitionTable::LoadFiles(const std::string& propDir, const EncryptedIniLoader& load,
                                     platform::FileSystem& fileSystem) {
  // The files to read are found without the load lock: callers that find nothing to load (the
  // files are loaded, or absent) do not wait for one another's look-ups in the folder.
  std::vector<std::string> missing;
  for (const char* name : kFieldDefinitionFiles) {
    std::string path = propDir + name;
    if (!Contains(path)) missing.push_back(std::move(path));
  }
  if (missing.empty()) return;
  // The folder's time is taken before the files are looked for: a file made after the look-up
  // moves it past the time remembered.
  FolderTime folderTime;
  const bool timed = fileSystem.ModificationTime(propDir, &folderTime).ok();
  if (timed && AbsenceStillHolds(propDir, folderTime)) return;
  std::vector<std::string> wanted;
  for (std::string& path : missing) {
    if (fileSystem.Exists(path)) wanted.push_back(std::move(path));
  }
  if (wanted.empty()) {
    if (timed) RememberAbsence(propDir, folderTime);
    return;
  }
  std::lock_guard<std::mutex> loading(loadLock_);
  for (const std::string& path : wanted) {
    if (Contains(path)) continue;  // loaded meanwhile by another caller
    auto ini = std::make_shared<TIni>();
    load(path, *ini);
    Insert(path, std::move(ini));
  }
}
