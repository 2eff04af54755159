/*
 * Finds an archiver on the machine and builds the command that packs a folder with it. Archivers
 * holds the candidates in order of preference; FindArchiver walks them, accepting a registered one
 * by its registry key and a fixed one by its file, and ArchiverCommand turns the result into
 * arguments. The functions for single products ask about entries of the same table.
 */
#include "manager/tools/log_packing/archivers.h"

#include "framework/config/registry_helpers.h"
#include "framework/types/qv_property.h"
#include "qvplatform/paths.h"

namespace manager {
namespace {

// The names passed here must match the table's spelling exactly, as an unknown name falls back to
// the first entry, WinRAR.
const Archiver& Named(const char* name) {
  for (const Archiver& archiver : Archivers()) {
    if (std::string(archiver.name) == name) return archiver;
  }
  return Archivers().front();
}

// The registered program: the folder's program; a key without a folder names the root.
std::string RegisteredProgram(const std::string& folder, const char* program) {
  std::string path = platform::ToLinuxPath(folder);
  // Keeps exactly one separator when the path has one or none: "/opt/rar" and "/opt/rar/" both
  // give "/opt/rar/rar", and an empty path gives "/rar".
  if (path.empty() || path.back() != '/') path += '/';
  return path + program;
}

}  // namespace

const std::vector<Archiver>& Archivers() {
  // Static, because FoundArchiver keeps a pointer to an entry beyond the call. The key only finds
  // the installation, the third value is what gets started: the 7-Zip key names 7zFM.exe, the
  // program is 7z.
  static const std::vector<Archiver> archivers = {
      {"WinRAR",
       "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\WinRAR.exe",
       "rar",
       {"a"},
       ".rar"},
      {"HaoZip",
       "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\HaoZip.exe",
       "HaoZipC",
       {"a", "-tzip"},
       ".zip"},
      {"7-Zip",
       "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\7zFM.exe",
       "7z",
       {"a"},
       ".zip"},
      {"7-Zip (system)", nullptr, "/usr/bin/7z", {"a"}, ".zip"},
      {"Info-ZIP (system)", nullptr, "/usr/bin/zip", {"-r", "-q"}, ".zip"},
  };
  return archivers;
}

bool IsArchiverRegistered(const Archiver& archiver, std::string& folder) {
  if (archiver.appPathsKey == nullptr) return false;
  QVProperty values;
  if (!ReadReg(platform::kHKeyLocalMachine, archiver.appPathsKey, values)) return false;
  folder = values["Path"];
  return true;
}

bool IsWinRARInstalled(std::string& folder) {
  return IsArchiverRegistered(Named("WinRAR"), folder);
}
bool IsHaoZipInstalled(std::string& folder) {
  return IsArchiverRegistered(Named("HaoZip"), folder);
}
bool Is7zInstalled(std::string& folder) { return IsArchiverRegistered(Named("7-Zip"), folder); }

std::optional<FoundArchiver> FindArchiver(platform::FileSystem& fs) {
  for (const Archiver& archiver : Archivers()) {
    // Fixed programs need their own branch, since IsArchiverRegistered answers false for a null
    // key and they would not be found.
    if (archiver.appPathsKey != nullptr) {
      std::string folder;
      if (IsArchiverRegistered(archiver, folder)) {
        return FoundArchiver{&archiver, RegisteredProgram(folder, archiver.program)};
      }
    } else if (fs.Exists(archiver.program)) {
      return FoundArchiver{&archiver, archiver.program};
    }
  }
  return std::nullopt;
}

std::vector<std::string> ArchiverCommand(const FoundArchiver& found, const std::string& archive,
                                         const std::string& folder) {
  std::vector<std::string> command = {found.program};
  // The switches come before the archive and the archive before the folder, as these programs
  // expect: HaoZip gets HaoZipC, a, -tzip, archive, folder.
  command.insert(command.end(), found.archiver->switches.begin(), found.archiver->switches.end());
  command.push_back(archive);
  command.push_back(folder);
  return command;
}

}  // namespace manager
