// Where the system is installed. The installation folder is the registry value InstallPath under
// HKEY_LOCAL_MACHINE\SOFTWARE\ZRT\QvSdk\Application, kept in its Linux form with a closing "/";
// the programs and shared libraries live in its "Bin" folder.
//
// Every module of the process asks here, so that a test can point the whole process at a
// temporary installation through one hook. All functions are thread-safe.
#pragma once

#include <optional>
#include <string>

#include "qvplatform/api.h"

namespace platform {

// The installation folder with a closing "/", or empty when it is not known.
QVP_API std::string InstallPath();

// InstallPath() + "Bin/", or empty when the installation folder is not known.
QVP_API std::string InstallBinPath();

// Test hook: while set, InstallPath() returns this folder (a closing "/" is added when missing;
// an empty text means "not known") instead of reading the registry. std::nullopt removes the
// hook.
QVP_API void SetInstallPathForTesting(std::optional<std::string> path);

}  // namespace platform
