// The library's entry point: the set-up when the library is loaded into a process and the
// tear-down when it leaves. One object of static storage duration stands for both: its
// constructor runs when the library is loaded, its destructor when it is unloaded or the process
// ends. Neither lets an exception out: a failed set-up is remembered and retried by the first
// export (export_guard.h).
//
// The constructor touches the module lock and the remembered name first, so that those statics
// are complete before this object is, and are therefore destroyed after its destructor ran.
#include <string>

#include "interface/export_guard.h"
#include "module/module_startup.h"

namespace {

struct ModuleEntry {
  ModuleEntry() noexcept {
    try {
      RememberedAppName();
    } catch (...) {
    }
    std::string ignored;
    EnsureModuleLoaded(ignored);
  }
  ~ModuleEntry() { UnloadModule(); }
  ModuleEntry(const ModuleEntry&) = delete;
  ModuleEntry& operator=(const ModuleEntry&) = delete;
};

const ModuleEntry g_entry;

}  // namespace
