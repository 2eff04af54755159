// Where the system is installed. The installation folder is the registry value InstallPath under
// HKEY_LOCAL_MACHINE\SOFTWARE\ZRT\QvSdk\Application, kept in its Linux form with a closing "/";
// the programs and shared libraries live in its "Bin" folder.
//
// Every module of the process asks here, so that a test can point the whole process at a
// temporary installation through one hook. All functions are thread-safe.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "qvplatform/api.h"

namespace platform {

// The key of the installation's values under HKEY_LOCAL_MACHINE, and the value of its folder.
inline constexpr std::string_view kApplicationKey = "SOFTWARE\\ZRT\\QvSdk\\Application";
inline constexpr std::string_view kInstallPathValue = "InstallPath";

// The installation folder with a closing "/" (a missing one is added), read from the process's
// registry at each call; empty when the value is missing, not a string or not an absolute path
// (logged).
QVP_API std::string InstallPath();

// The same for the application appName: the value InstallPath under
// HKEY_LOCAL_MACHINE\SOFTWARE\ZRT\<appName>\Application, read by the same rules (InstallPath()
// is this for "QvSdk"). The whole process has one installation, so the test hook below answers
// for every application.
QVP_API std::string InstallPathOf(std::string_view appName);

// InstallPath() + "Bin/", or empty when the installation folder is not known.
QVP_API std::string InstallBinPath();

// Test hook: while set, InstallPath() and InstallPathOf() return this folder (a closing "/" is
// added when missing; an empty text means "not known") instead of reading the registry.
// std::nullopt removes the hook. Returns the hook it replaces, so that hooks can be nested.
QVP_API std::optional<std::string> SetInstallPathForTesting(std::optional<std::string> path);

}  // namespace platform
