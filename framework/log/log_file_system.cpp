// The framework log's file-system seam.
#include "framework/log/log_file_system.h"

#include "qvplatform/file_system.h"
#include "qvplatform/process_seam.h"

namespace {
// Holds the replacement file system, if one is installed; LogFileSystem asks it anew on each call
// and otherwise uses the platform's default.
platform::ProcessSeam<platform::FileSystem> g_installed;
}

platform::FileSystem& LogFileSystem() { return g_installed.Or(platform::DefaultFileSystem()); }

platform::FileSystem* SetLogFileSystem(platform::FileSystem* fileSystem) {
  return g_installed.Install(fileSystem);
}
