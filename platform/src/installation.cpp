#include "qvplatform/installation.h"

#include <mutex>
#include <utility>

#include "qvplatform/application_names.h"
#include "qvplatform/log.h"
#include "qvplatform/registry.h"

namespace platform {
namespace {

std::mutex g_install_mutex;
std::optional<std::string> g_install_override;

std::string WithClosingSlash(std::string folder) {
  if (!folder.empty() && folder.back() != '/') folder.push_back('/');
  return folder;
}

// The registry value InstallPath of key (a string); empty when it is missing or of another type.
// A relative folder is refused: it would make the current folder part of the installation.
std::string ReadInstallPathFromRegistry(std::string_view key) {
  RegValue value;
  const RegStatus status =
      ProcessRegistry().QueryValue(kHKeyLocalMachine, key, kInstallPathValue, &value);
  if (status != RegStatus::kOk || value.type != RegType::kSz) return std::string();
  if (!value.text.empty() && value.text.front() != '/') {
    LogError("the installation folder \"" + value.text + "\" is not an absolute path; ignored");
    return std::string();
  }
  return value.text;
}

}  // namespace

std::string InstallPath() { return InstallPathOf(kSdkApplicationName); }

std::string InstallPathOf(std::string_view appName) {
  {
    std::lock_guard<std::mutex> lock(g_install_mutex);
    if (g_install_override) return *g_install_override;
  }
  return WithClosingSlash(
      ReadInstallPathFromRegistry("SOFTWARE\\ZRT\\" + std::string(appName) + "\\Application"));
}

std::string InstallBinPath() {
  std::string folder = InstallPath();
  if (folder.empty()) return folder;
  return folder + "Bin/";
}

std::optional<std::string> SetInstallPathForTesting(std::optional<std::string> path) {
  std::lock_guard<std::mutex> lock(g_install_mutex);
  if (path) path = WithClosingSlash(std::move(*path));
  std::swap(g_install_override, path);
  return path;
}

}  // namespace platform
