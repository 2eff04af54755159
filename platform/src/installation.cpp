#include "qvplatform/installation.h"

#include <mutex>

namespace platform {
namespace {

std::mutex g_install_mutex;
std::optional<std::string> g_install_override;

std::string WithClosingSlash(std::string folder) {
  if (!folder.empty() && folder.back() != '/') folder.push_back('/');
  return folder;
}

// The registry value InstallPath; the registry unit is not part of the platform yet, so the
// installation folder is unknown outside tests.
std::string ReadInstallPathFromRegistry() { return std::string(); }

}  // namespace

std::string InstallPath() {
  {
    std::lock_guard<std::mutex> lock(g_install_mutex);
    if (g_install_override) return *g_install_override;
  }
  return WithClosingSlash(ReadInstallPathFromRegistry());
}

std::string InstallBinPath() {
  std::string folder = InstallPath();
  if (folder.empty()) return folder;
  return folder + "Bin/";
}

void SetInstallPathForTesting(std::optional<std::string> path) {
  std::lock_guard<std::mutex> lock(g_install_mutex);
  if (path) path = WithClosingSlash(std::move(*path));
  g_install_override = std::move(path);
}

}  // namespace platform
