#include "framework/resources/resource_databases.h"

#include <atomic>
#include <map>
#include <mutex>

#include "framework/bindings/gdm.h"
#include "framework/bindings/sqlite_binding.h"
#include "framework/config/config_registry.h"
#include "framework/config/install_folders.h"
#include "framework/config/store_keys.h"
#include "framework/resources/general_exception.h"
#include "framework/resources/sqlite_statement.h"
#include "framework/types/t_exception.h"
#include "qvplatform/literal_text.h"

namespace {

constexpr const char* kDatabaseFiles[] = {kResourceDb, kResourceCli, kResourceSvr, kResourceVcl,
                                          kResourceFld};
constexpr char kSqliteLibrary[] = "Bin\\sqlite3.dll";
constexpr char kLanguageValue[] = "Language";
constexpr char kCharsetFailedText[] = "Get current charset failed.";
constexpr char kCharsetStatement[] = "select charset from languagenames where [name] = ?";
constexpr char kLanguageNamesStatement[] = "select currentcs,charset,name from languagenames";

using LanguageNames = std::map<int, std::map<int, std::string>>;

// Serialises the set-up and the reset, so that a reset never runs inside another thread's
// set-up. Recursive: the set-up resets.
std::recursive_mutex g_setupMutex;

// 0 never set up, -1 failed or reset, else the active charset. Stored after the data folder.
std::atomic<int> g_charset{0};

// The shared state the look-ups read.
struct SharedState {
  std::mutex mutex;
  std::string dataFolder;
  LanguageNames names;
  bool namesTableLoaded = false;
  // Raised by every reset; a thread's connections of an older generation are stale.
  uint64_t generation = 1;
};

SharedState& Shared() {
  static SharedState state;
  return state;
}

std::string DataFolder() {
  SharedState& state = Shared();
  std::lock_guard<std::mutex> lock(state.mutex);
  return state.dataFolder;
}

// The connections of one thread, closed by that thread only: when they are stale and the thread
// asks for one, after the thread's own reset, and when the thread ends.
class ThreadConnections {
 public:
  ThreadConnections() = default;
  ~ThreadConnections() { CloseAll(); }
  ThreadConnections(const ThreadConnections&) = delete;
  ThreadConnections& operator=(const ThreadConnections&) = delete;

  void CloseAll() {
    for (auto& [file, db] : byFile_) {
      try {
        SqliteClose(db);
      } catch (...) {
        // A connection exists only when the library is bound.
      }
    }
    byFile_.clear();
  }

  // Closes every connection of an older generation.
  void Refresh(uint64_t generation) {
    if (generation_ == generation) return;
    CloseAll();
    generation_ = generation;
  }

  sqlite3* Find(const std::string& file) const {
    auto it = byFile_.find(file);
    return it != byFile_.end() ? it->second : nullptr;
  }
  void Add(const std::string& file, sqlite3* db) { byFile_[file] = db; }

 private:
  uint64_t generation_ = 0;
  std::map<std::string, sqlite3*> byFile_;
};

thread_local ThreadConnections t_connections;

std::string ApplicationValue(const char* name) {
  return ReadConfigRegistryKey(platform::kHKeyLocalMachine, GetApplicationKey(), name);
}

std::string FindName(const LanguageNames& names, int charset, int inCharset) {
  auto outer = names.find(inCharset);
  if (outer == names.end()) return std::string();
  auto inner = outer->second.find(charset);
  return inner != outer->second.end() ? inner->second : std::string();
}

// The set-up proper; call with g_setupMutex held.
void SetUp() {
  ResetResourceDatabases();
  LoadSqliteLibrary(GDM::GetString(store_keys::kRootDir) + kSqliteLibrary);
  const std::string folder = GetResourceDataFolder();
  if (folder.empty()) throw GeneralException(platform::Cp936(u8"找不到数据库"));
  {
    SharedState& state = Shared();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.dataFolder = folder;
  }
  for (const char* file : kDatabaseFiles) {
    if (GetResourceDatabase(file) == nullptr) {
      throw GeneralException(platform::Cp936(u8"路径有错"));
    }
  }
  int32_t charset = kCharsetSimplified;
  if (LoadCurrentCharset(&charset) != 0) charset = kCharsetSimplified;
  g_charset.store(charset, std::memory_order_release);
}

}  // namespace

void InitResourceDatabases() {
  if (g_charset.load(std::memory_order_acquire) >= 1) return;
  std::lock_guard<std::recursive_mutex> lock(g_setupMutex);
  if (g_charset.load(std::memory_order_acquire) >= 1) return;
  try {
    SetUp();
  } catch (...) {
    ResetResourceDatabases();
    throw;
  }
}

void ResetResourceDatabases() {
  std::lock_guard<std::recursive_mutex> lock(g_setupMutex);
  g_charset.store(-1, std::memory_order_release);
  uint64_t generation;
  {
    SharedState& state = Shared();
    std::lock_guard<std::mutex> stateLock(state.mutex);
    state.dataFolder.clear();
    state.names.clear();
    state.namesTableLoaded = false;
    generation = ++state.generation;
  }
  t_connections.Refresh(generation);
}

std::string GetApplicationKey() {
  return "SOFTWARE\\ZRT\\" + GDM::GetString(store_keys::kAppName) + "\\Application";
}

std::string GetResourceDataFolder() {
  const std::string installPath = ReadApplicationInstallPath(GDM::GetString(store_keys::kAppName));
  return installPath.empty() ? std::string() : installPath + install_folders::kSysData;
}

sqlite3* GetResourceDatabase(const std::string& fileName) {
  std::string folder;
  uint64_t generation;
  {
    SharedState& state = Shared();
    std::lock_guard<std::mutex> lock(state.mutex);
    folder = state.dataFolder;
    generation = state.generation;
  }
  t_connections.Refresh(generation);
  if (sqlite3* db = t_connections.Find(fileName)) return db;
  if (folder.empty()) return nullptr;
  // The system writes resource.svr; every other database it only reads, so those open read-only
  // and immutable (no file lock or change check per statement), and a missing one stays missing.
  sqlite3* db = fileName == kResourceSvr ? SqliteOpen(folder + fileName)
                                         : SqliteOpenReadOnly(folder + fileName);
  if (db != nullptr) t_connections.Add(fileName, db);
  return db;
}

int LoadCurrentCharset(int32_t* charset) {
  if (charset == nullptr) return 1;
  *charset = kCharsetSimplified;
  const std::string language = ApplicationValue(kLanguageValue);
  if (language.empty()) return 2;
  Statement statement(GetResourceDatabase(kResourceDb), kCharsetStatement);
  if (!statement.prepared()) return 3;
  if (!statement.BindText(1, language)) return 4;
  if (!statement.Step()) return 5;
  const int found = statement.ColumnInt(0);
  *charset = found > 0 ? found : kCharsetSimplified;
  SharedState& state = Shared();
  std::lock_guard<std::mutex> lock(state.mutex);
  // The Language value is the name of its language written in English.
  state.names[kCharsetEnglish][*charset] = language;
  return 0;
}

int LoadLanguageNames() {
  Statement statement(GetResourceDatabase(kResourceDb), kLanguageNamesStatement);
  if (!statement.prepared()) return 3;
  LanguageNames rows;
  while (statement.Step()) {
    rows[statement.ColumnInt(0)][statement.ColumnInt(1)] = statement.ColumnText(2);
  }
  SharedState& state = Shared();
  std::lock_guard<std::mutex> lock(state.mutex);
  for (auto& [inCharset, names] : rows) {
    for (auto& [charset, name] : names) state.names[inCharset][charset] = std::move(name);
  }
  state.namesTableLoaded = true;
  return 0;
}

int ReadCurrentCharset() {
  InitResourceDatabases();
  if (DataFolder().empty()) return -1;
  return g_charset.load(std::memory_order_acquire);
}

std::string LookupLanguageName(int charset, int inCharset) {
  InitResourceDatabases();
  if (g_charset.load(std::memory_order_acquire) == -1) return std::string();
  SharedState& state = Shared();
  {
    std::lock_guard<std::mutex> lock(state.mutex);
    if (state.dataFolder.empty()) return std::string();
    std::string name = FindName(state.names, charset, inCharset);
    // The cache may hold only the entry the charset's look-up placed: a pair it lacks is
    // looked for in the table, which is read once.
    if (!name.empty() || state.namesTableLoaded) return name;
  }
  if (LoadLanguageNames() != 0) return std::string();
  std::lock_guard<std::mutex> lock(state.mutex);
  return FindName(state.names, charset, inCharset);
}

int GetCurrentCharset() {
  const int charset = ReadCurrentCharset();
  if (charset < 0) throw TException(kCharsetFailedText);
  return charset;
}

std::string GetLanguageName(int charset, int inCharset) {
  return LookupLanguageName(charset, inCharset);
}

int CurrentCharset() { return GetCurrentCharset(); }

std::string LanguageName(int charset, int inCharset) { return GetLanguageName(charset, inCharset); }

std::string CurrentLanguageName() {
  const int charset = CurrentCharset();
  return LanguageName(charset, charset);
}

std::string CurrentLanguageEnglishName() { return LanguageName(CurrentCharset(), kCharsetEnglish); }
