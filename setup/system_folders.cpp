/*
 * Works out the folders the installer fills in. A set installed for tests wins over the Linux set,
 * which is built anew from the environment and the effective user at each call. For the desktop
 * and the programs menu, a registry value that is not empty wins over either set. The test set is
 * shared between threads, and the mutex guards each access to it.
 */
#include "setup/system_folders.h"

#include <unistd.h>

#include <cstdlib>
#include <mutex>

#include "qvplatform/paths.h"
#include "setup/registry_key.h"

namespace {

std::mutex g_foldersMutex;
std::optional<SetupFolders> g_testFolders;

std::string Environment(const char* name) {
  // A value that is not an absolute path counts as unset: HOME=work gives an empty text, and the
  // caller falls back.
  const char* value = std::getenv(name);
  return value != nullptr && value[0] == '/' ? std::string(value) : std::string();
}

std::string WithoutClosingSeparator(std::string folder) {
  // The size test keeps the root: "/opt/" becomes "/opt", while "/" stays.
  if (folder.size() > 1 && platform::IsPathSeparator(folder.back())) folder.pop_back();
  return folder;
}

SetupFolders CurrentFolders() {
  {
    // The set is copied under the lock, which ends with this block, before the environment is
    // read.
    std::lock_guard<std::mutex> lock(g_foldersMutex);
    if (g_testFolders) return *g_testFolders;
  }
  return LinuxSetupFolders();
}

// The shell's folder value when it is set, else the Linux folder.
std::string ShellFolder(platform::Registry& registry, const char* valueName,
                        const std::string& linuxFolder) {
  CRegistryKey key(platform::kHKeyLocalMachine, kShellFoldersKey, kRegSz, registry);
  const std::string value = key.GetString(valueName);
  return WithoutClosingSeparator(value.empty() ? linuxFolder : value);
}

}  // namespace

SetupFolders LinuxSetupFolders() {
  SetupFolders folders{"/etc", "/usr/local/lib", "/opt", {}, {}};
  const std::string home = Environment("HOME");
  folders.desktop = Environment("XDG_DESKTOP_DIR");
  if (folders.desktop.empty() && !home.empty()) folders.desktop = home + "/Desktop";
  if (geteuid() == 0) {
    folders.programs = "/usr/local/share/applications";
  } else {
    std::string data = Environment("XDG_DATA_HOME");
    if (data.empty() && !home.empty()) data = home + "/.local/share";
    if (!data.empty()) folders.programs = WithoutClosingSeparator(data) + "/applications";
  }
  return folders;
}

std::optional<SetupFolders> SetSetupFoldersForTesting(std::optional<SetupFolders> folders) {
  std::lock_guard<std::mutex> lock(g_foldersMutex);
  std::optional<SetupFolders> previous = std::move(g_testFolders);
  // A moved-from optional still holds a value, so this assignment is what clears it when nullopt
  // is passed.
  g_testFolders = std::move(folders);
  return previous;
}

std::string GetWindowsDir() { return CurrentFolders().windows; }
std::string GetSystemDir() { return CurrentFolders().system; }
std::string GetProgramFilesFolder() {
  return WithoutClosingSeparator(CurrentFolders().programFiles);
}

std::string GetDesktopFolder(platform::Registry& registry) {
  return ShellFolder(registry, "Common Desktop", CurrentFolders().desktop);
}

std::string GetProgramsFolder(platform::Registry& registry) {
  return ShellFolder(registry, "Common Programs", CurrentFolders().programs);
}
