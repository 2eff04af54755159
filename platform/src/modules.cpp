#include "qvplatform/modules.h"

#include <dlfcn.h>
#include <link.h>
#include <sys/stat.h>

#include <cstdint>
#include <exception>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

#include "canonical_path.h"
#include "qvplatform/ascii.h"
#include "qvplatform/installation.h"
#include "qvplatform/paths.h"

namespace platform {
namespace {

// What this layer has loaded: the dynamic linker's handle, the canonical file and the number of
// loads not yet undone.
//
// One lock guards the table and every call into the dynamic linker (dlopen, dlclose and the
// look-ups), so that a handle found in the table stays valid while it is used and the table
// always agrees with what is loaded. The lock is recursive because a module's constructor or
// destructor, run inside dlopen or dlclose, may load, bind or free another module on the same
// thread. The dynamic linker takes its own lock inside ours, never the other way round; the code
// of a module that is not a constructor or destructor (QvProcByOrdinal) runs without the lock.
struct LoadedFile {
  std::string path;
  unsigned loads = 0;
  uint64_t first_load = 0;  // order of loading, so that the oldest of two namesakes wins
  bool retired = false;     // no longer found by name (RetireModulesInsideForTesting)
};
std::recursive_mutex& ModulesMutex() {
  static auto* mutex = new std::recursive_mutex();  // outlives static teardown, like the table
  return *mutex;
}
uint64_t g_load_count = 0;
std::unordered_map<void*, LoadedFile>& Modules() {
  static auto* modules = new std::unordered_map<void*, LoadedFile>();  // outlives static teardown
  return *modules;
}

// The last error is kept in trivially destructible storage: a static object's destructor may
// free a module during process exit, after the main thread's thread_local objects are gone.
struct LastErrorSlot {
  ModuleErrorKind kind = ModuleErrorKind::kNone;
  char text[2048] = {};
};
thread_local LastErrorSlot t_last_error;

void ClearError() {
  t_last_error.kind = ModuleErrorKind::kNone;
  t_last_error.text[0] = '\0';
}

void SetError(ModuleErrorKind kind, std::string text) {
  t_last_error.kind = kind;
  const size_t length = std::min(text.size(), sizeof(t_last_error.text) - 1);
  text.copy(t_last_error.text, length);
  t_last_error.text[length] = '\0';
}

void* LinkerHandle(ModuleHandle module) { return reinterpret_cast<void*>(module); }
ModuleHandle ToHandle(void* linker_handle) { return reinterpret_cast<ModuleHandle>(linker_handle); }

// Runs a body and turns an escaping exception (an allocation failure) into the thread's error.
template <typename Result, typename Body>
Result Guarded(Result failure, Body&& body) noexcept {
  try {
    return body();
  } catch (const std::exception& e) {
    try {
      SetError(ModuleErrorKind::kLoadFailed, e.what());
    } catch (...) {
    }
  } catch (...) {
  }
  return failure;
}

// True when a relative file name (separators "/") names the last components of a loaded file's
// path, letter case aside: "Bin/libgdm.so" and "./libgdm.so" match "/opt/qv/bin/libgdm.so". A
// name that climbs out with ".." names no loaded file.
bool PathEndsWithNoCase(std::string_view path, std::string_view relative) {
  while (relative.substr(0, 2) == "./") relative.remove_prefix(2);
  const std::string enclosed = "/" + std::string(relative) + "/";
  if (relative.empty() || enclosed.find("/../") != std::string::npos) return false;
  if (path.size() <= relative.size()) return false;
  const size_t tail = path.size() - relative.size();
  return path[tail - 1] == '/' && PathsEqual(path.substr(tail), relative);
}

// The loaded module whose file a name means: a relative file name matches the end of its path,
// an absolute one the whole canonical path; of two, the one loaded first. Takes the lock.
std::optional<std::pair<void*, std::string>> FindLoaded(const std::string& file) {
  std::optional<std::string> canonical;
  if (!file.empty() && file.front() == '/') {
    canonical = CanonicalPath(ResolvePath(file));
    if (!canonical) return std::nullopt;
  }
  std::lock_guard<std::recursive_mutex> lock(ModulesMutex());
  std::optional<std::pair<void*, std::string>> found;
  uint64_t found_order = 0;
  for (const auto& [handle, loaded] : Modules()) {
    if (loaded.retired) continue;
    const bool match =
        canonical ? loaded.path == *canonical : PathEndsWithNoCase(loaded.path, file);
    if (match && (!found || loaded.first_load < found_order)) {
      found = std::make_pair(handle, loaded.path);
      found_order = loaded.first_load;
    }
  }
  return found;
}

// The system's SQLite library (canonical path), which stands in for "sqlite3.dll" when the
// installation has none; empty when the system has none either.
const std::string& SystemSqlitePath() {
  static const std::string path = [] {
    static const char* const kFolders[] = {
#if defined(__x86_64__)
      "/usr/lib/x86_64-linux-gnu/",
      "/lib/x86_64-linux-gnu/",
#elif defined(__aarch64__)
      "/usr/lib/aarch64-linux-gnu/",
      "/lib/aarch64-linux-gnu/",
#elif defined(__i386__)
      "/usr/lib/i386-linux-gnu/",
      "/lib/i386-linux-gnu/",
#endif
      "/usr/lib64/",
      "/lib64/",
      "/usr/lib/",
      "/lib/",
    };
    for (const char* folder : kFolders) {
      std::optional<std::string> canonical = CanonicalPath(std::string(folder) + "libsqlite3.so.0");
      if (canonical) return *canonical;
    }
    return std::string();
  }();
  return path;
}

bool IsSqliteName(std::string_view file) {
  return AsciiEqualNoCase(PathFileName(file), "libsqlite3.so");
}

// Modules are loaded only from the installation folder, the program's folder or, for SQLite, the
// system's library: a name from a setting or a request can never bring in a foreign file.
bool IsAllowedModuleFile(const std::string& canonical) {
  for (const std::string& folder : {InstallPath(), ProgramFolder()}) {
    if (folder.empty()) continue;
    std::optional<std::string> canonical_folder = CanonicalPath(folder);
    if (canonical_folder && IsInsideFolder(canonical, *canonical_folder)) return true;
  }
  return !SystemSqlitePath().empty() && canonical == SystemSqlitePath();
}

bool IsRegularFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The canonical path of the existing file a module name means, or the error.
std::optional<std::string> FindModuleFile(std::string_view name, const std::string& file) {
  std::vector<std::string> candidates;
  if (!file.empty() && file.front() == '/') {
    candidates.push_back(file);
  } else {
    if (auto loaded = FindLoaded(file)) return loaded->second;
    for (const std::string& folder : {InstallBinPath(), ProgramFolder()}) {
      if (!folder.empty() && folder.front() == '/') candidates.push_back(folder + file);
    }
  }
  for (const std::string& candidate : candidates) {
    std::optional<std::string> canonical = CanonicalPath(ResolvePath(candidate));
    if (canonical && IsRegularFile(*canonical)) return canonical;
  }
  if (IsSqliteName(file) && !SystemSqlitePath().empty()) return SystemSqlitePath();

  std::string text = "module \"" + std::string(name) + "\" not found";
  if (candidates.empty()) {
    text += ": the installation folder is not known";
  } else {
    text += "; looked for";
    for (size_t i = 0; i < candidates.size(); ++i) {
      text += (i == 0 ? " " : ", ") + candidates[i];
    }
  }
  SetError(ModuleErrorKind::kNotFound, std::move(text));
  return std::nullopt;
}

// The module's own definition of a symbol: dlsym also searches the libraries a module depends
// on, whose exports are not the module's. Call with the lock held.
void* OwnSymbol(void* linker_handle, const char* symbol) {
  void* address = ::dlsym(linker_handle, symbol);
  if (address == nullptr) return nullptr;
  link_map* own = nullptr;
  if (::dlinfo(linker_handle, RTLD_DI_LINKMAP, &own) != 0) return nullptr;
  Dl_info info;
  link_map* holder = nullptr;
  if (::dladdr1(address, &info, reinterpret_cast<void**>(&holder), RTLD_DL_LINKMAP) == 0) {
    return nullptr;
  }
  return holder == own ? address : nullptr;
}

// Looks a symbol up in a module loaded here; the module's path comes back for error texts
// (empty, with the error set, for an unknown handle).
void* LookUpOwnSymbol(ModuleHandle module, const std::string& symbol, std::string* path) {
  std::lock_guard<std::recursive_mutex> lock(ModulesMutex());
  auto it = Modules().find(LinkerHandle(module));
  if (module == nullptr || it == Modules().end()) {
    SetError(ModuleErrorKind::kBadHandle, "not a handle of a loaded module");
    path->clear();
    return nullptr;
  }
  *path = it->second.path;
  if (symbol.empty() || symbol.find('\0') != std::string::npos) return nullptr;
  return OwnSymbol(LinkerHandle(module), symbol.c_str());
}

}  // namespace

ModuleError LastModuleError() { return ModuleError{t_last_error.kind, t_last_error.text}; }

ModuleHandle LoadModule(std::string_view name) noexcept {
  return Guarded<ModuleHandle>(nullptr, [&]() -> ModuleHandle {
    ClearError();
    if (name.empty()) {
      SetError(ModuleErrorKind::kNotFound, "empty module name");
      return nullptr;
    }
    const std::string file = ModuleFileName(name);
    std::optional<std::string> path = FindModuleFile(name, file);
    if (!path) return nullptr;
    if (!IsAllowedModuleFile(*path)) {
      SetError(ModuleErrorKind::kOutsideInstallation,
               "module path outside the installation: " + *path);
      return nullptr;
    }
    std::lock_guard<std::recursive_mutex> lock(ModulesMutex());
    void* linker_handle = ::dlopen(path->c_str(), RTLD_NOW | RTLD_LOCAL);
    if (linker_handle == nullptr) {
      const char* reason = ::dlerror();
      SetError(ModuleErrorKind::kLoadFailed,
               "cannot load module " + *path + ": " + (reason ? reason : "unknown error"));
      return nullptr;
    }
    try {
      LoadedFile& loaded = Modules()[linker_handle];
      if (loaded.loads == 0) {
        loaded.path = *path;
        loaded.first_load = ++g_load_count;
      }
      ++loaded.loads;
      loaded.retired = false;  // loaded again from the installation of the moment
    } catch (...) {
      ::dlclose(linker_handle);  // the table could not count this load
      throw;
    }
    return ToHandle(linker_handle);
  });
}

bool FreeModule(ModuleHandle module) noexcept {
  return Guarded<bool>(false, [&] {
    ClearError();
    std::lock_guard<std::recursive_mutex> lock(ModulesMutex());
    auto it = Modules().find(LinkerHandle(module));
    if (module == nullptr || it == Modules().end()) {
      SetError(ModuleErrorKind::kBadHandle, "not a handle of a loaded module");
      return false;
    }
    if (--it->second.loads == 0) Modules().erase(it);
    // Each load opened the module once, so each free closes it once; the dynamic linker unloads
    // it with the last close.
    if (::dlclose(LinkerHandle(module)) != 0) {
      const char* reason = ::dlerror();
      SetError(ModuleErrorKind::kLoadFailed,
               std::string("cannot unload module: ") + (reason ? reason : "unknown error"));
      return false;
    }
    return true;
  });
}

void* BindByName(ModuleHandle module, std::string_view name) noexcept {
  return Guarded<void*>(nullptr, [&]() -> void* {
    ClearError();
    std::string path;
    void* entry = LookUpOwnSymbol(module, std::string(name), &path);
    if (entry == nullptr && !path.empty()) {
      SetError(ModuleErrorKind::kMissingEntry,
               "module " + path + " has no entry \"" + std::string(name) + "\"");
    }
    return entry;
  });
}

void* BindByOrdinal(ModuleHandle module, unsigned ordinal) noexcept {
  return Guarded<void*>(nullptr, [&]() -> void* {
    ClearError();
    std::string path;
    void* proc = LookUpOwnSymbol(module, kProcByOrdinalSymbol, &path);
    if (path.empty()) return nullptr;
    const std::string missing =
        "module " + path + " has no entry for ordinal " + std::to_string(ordinal);
    if (proc == nullptr) {
      SetError(ModuleErrorKind::kMissingEntry,
               missing + " (it exports no " + kProcByOrdinalSymbol + ")");
      return nullptr;
    }
    // Called without the lock: it is the module's code.
    void* entry = reinterpret_cast<ProcByOrdinalFunction>(proc)(ordinal);
    if (entry == nullptr) SetError(ModuleErrorKind::kMissingEntry, missing);
    return entry;
  });
}

ModuleHandle FindLoadedModule(std::string_view name) noexcept {
  return Guarded<ModuleHandle>(nullptr, [&]() -> ModuleHandle {
    ClearError();
    auto loaded = FindLoaded(ModuleFileName(name));
    if (!loaded) {
      SetError(ModuleErrorKind::kNotFound, "module \"" + std::string(name) + "\" is not loaded");
      return nullptr;
    }
    return ToHandle(loaded->first);
  });
}

std::string ModuleFilePath(ModuleHandle module) noexcept {
  try {
    std::lock_guard<std::recursive_mutex> lock(ModulesMutex());
    auto it = Modules().find(LinkerHandle(module));
    return it == Modules().end() ? std::string() : it->second.path;
  } catch (...) {
    return std::string();
  }
}

void RetireModulesInsideForTesting(std::string_view folder) noexcept {
  Guarded<bool>(false, [&] {
    std::optional<std::string> canonical_folder = CanonicalPath(ResolvePath(std::string(folder)));
    if (!canonical_folder) return false;
    std::lock_guard<std::recursive_mutex> lock(ModulesMutex());
    for (auto& [handle, loaded] : Modules()) {
      if (IsInsideFolder(loaded.path, *canonical_folder)) loaded.retired = true;
    }
    return true;
  });
}

}  // namespace platform
