// Loading shared libraries and binding their entries: the platform's LoadLibrary, GetProcAddress
// and FreeLibrary.
//
// Module names keep their Windows form and are mapped here:
// - a name ending in ".dll" (any letter case) means "lib" + its stem + ".so" ("QVCom.dll" ->
//   "libQVCom.so", "Bin\gdm.dll" -> "Bin/libgdm.so"); a last component without an extension is
//   taken as if ".dll" followed it; other names are kept;
// - "\" and "/" both separate folders, and every file name is matched case-insensitively;
// - a bare or relative name means, in this order: a module this layer has loaded from a file of
//   that name, the installation's Bin folder, the folder of the running program. The current
//   folder and the dynamic linker's search path are never used;
// - "sqlite3.dll" that is found nowhere else means the system's libsqlite3.so.0;
// - whatever the name, the file loaded must lie inside the installation folder or the program's
//   folder (or be that system SQLite); anything else is refused.
// Modules are opened by absolute path with RTLD_NOW | RTLD_LOCAL.
//
// Failures return a null handle, a null entry or false, and leave a text that names the file and
// the missing entry in the calling thread's last module error; success clears it. The loading,
// binding and freeing functions never throw (they are noexcept); the name mappings and
// LastModuleError can only fail to allocate their text. All functions are thread-safe.
#pragma once

#include <string>
#include <string_view>

#include "qvplatform/api.h"

namespace platform {

// A loaded module. Pointer-sized, so that it can be stored as a 64-bit handle; valid in every
// module of the process until the matching FreeModule.
struct LoadedModule;
using ModuleHandle = LoadedModule*;

enum class ModuleErrorKind {
  kNone,
  kNotFound,             // no file for the name
  kOutsideInstallation,  // the file lies outside the installation and program folders
  kLoadFailed,           // the dynamic linker refused the file
  kMissingEntry,         // no entry of that name or ordinal in the module
  kBadHandle,            // not a handle of a module loaded here (or already freed)
};

struct ModuleError {
  ModuleErrorKind kind = ModuleErrorKind::kNone;
  std::string text;
};

// The calling thread's last failure of this unit (kind kNone and an empty text after a success).
QVP_API ModuleError LastModuleError();

// Loads the module of a name (see the rules above) and returns its handle, or null. Loading a
// module that is already loaded returns the same handle and counts one more load.
QVP_API ModuleHandle LoadModule(std::string_view name) noexcept;

// Undoes one LoadModule; the module is unloaded when every load of it has been undone. False
// for a handle not loaded here.
QVP_API bool FreeModule(ModuleHandle module) noexcept;

// The entry exported under a C name by the module itself (not by a library it depends on), or
// null.
QVP_API void* BindByName(ModuleHandle module, std::string_view name) noexcept;

// The entry of an ordinal: the module's own `QvProcByOrdinal(ordinal)`. Null, with an error
// naming the module and the ordinal, when the module has no QvProcByOrdinal or it returns null.
QVP_API void* BindByOrdinal(ModuleHandle module, unsigned ordinal) noexcept;

// The handle of a module this layer has loaded from a file of that name (bare, relative or
// absolute, mapped as above), without counting a load; null when there is none.
QVP_API ModuleHandle FindLoadedModule(std::string_view name) noexcept;

// The absolute path of the file a module was loaded from; empty for an unknown handle.
QVP_API std::string ModuleFilePath(ModuleHandle module) noexcept;

// Tests: the modules loaded from files inside the folder are no longer found by name (a bare or
// relative name, or FindLoadedModule), so that a later installation's module of the same name is
// loaded from that installation rather than refused as lying outside it. Their handles stay valid
// until freed: code that still holds one keeps working.
QVP_API void RetireModulesInsideForTesting(std::string_view folder) noexcept;

// The file name a module name means: "Bin\QVCom.DLL" -> "Bin/libQVCom.so".
QVP_API std::string ModuleFileName(std::string_view name);

// The file name a program name means: "Bin\QVAs.exe" -> "Bin/QVAs" (".exe" in any letter case).
QVP_API std::string ProgramFileName(std::string_view name);

// The name of the C symbol through which a module exports its ordinal entries.
inline constexpr char kProcByOrdinalSymbol[] = "QvProcByOrdinal";
using ProcByOrdinalFunction = void* (*)(unsigned ordinal);

}  // namespace platform
