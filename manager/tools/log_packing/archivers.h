// The archivers the log packing may use, in the order they are tried: those an administrator
// registered under the "App Paths" keys of the registry (their value "Path" names the folder of
// the program; a key without it names the root folder), then the system's own archivers at fixed
// absolute paths. Each is started with an argument vector: program, switches, archive, folder.
// When none is there the manager packs the folder itself (MemoryZipWriter).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "qvplatform/file_system.h"

namespace manager {

struct Archiver {
  const char* name;
  // The "App Paths" key under HKEY_LOCAL_MACHINE, or null for a fixed program.
  const char* appPathsKey;
  // The program's file name in the registered folder, or its absolute path when fixed.
  const char* program;
  std::vector<std::string> switches;
  const char* extension;  // of the archive, with its dot
};

// The archivers in the order they are tried.
const std::vector<Archiver>& Archivers();

// Whether the archiver's "App Paths" key can be read; its "Path" value (empty when absent) then
// goes into folder, which is otherwise left as it was.
bool IsArchiverRegistered(const Archiver& archiver, std::string& folder);
bool IsWinRARInstalled(std::string& folder);
bool IsHaoZipInstalled(std::string& folder);
bool Is7zInstalled(std::string& folder);

// The first archiver that is there, as the program's absolute path with its archiver; nothing
// when none is.
struct FoundArchiver {
  const Archiver* archiver = nullptr;
  std::string program;
};
std::optional<FoundArchiver> FindArchiver(platform::FileSystem& fs);

// program, the switches, the archive and the folder.
std::vector<std::string> ArchiverCommand(const FoundArchiver& found, const std::string& archive,
                                         const std::string& folder);

}  // namespace manager
