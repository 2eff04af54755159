// Where the process's registry lives, from the environment.
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "qvplatform/registry.h"

namespace platform {
namespace {

// Chooses the registry folder from the environment, falling back to the password database for the
// home folder. An unset variable and an empty one count the same, and the result either ends in
// "/" or is empty when no folder can be determined.
std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

std::string WithClosingSlash(std::string folder) {
  // Empty stays empty; adding a slash would turn "no folder" into the root folder.
  if (!folder.empty() && folder.back() != '/') folder.push_back('/');
  return folder;
}

std::string CurrentFolder() {
  std::vector<char> buffer(4096);
  // ERANGE means the path did not fit, so the buffer doubles and the call is repeated.
  while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) return {};
    buffer.resize(buffer.size() * 2);
  }
  return buffer.data();
}

std::string PasswordDatabaseHome() {
  std::vector<char> buffer(16384);
  struct passwd entry;
  struct passwd* found = nullptr;
  if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 ||
      found == nullptr || found->pw_dir == nullptr) {
    return {};
  }
  // pw_dir points into buffer, so it is copied out before buffer goes.
  return found->pw_dir;
}

}  // namespace

std::string DefaultRegistryDir() {
  const std::string chosen = Environment("QVSDK_REGISTRY_DIR");
  if (!chosen.empty()) {
    if (chosen.front() == '/') return WithClosingSlash(chosen);
    const std::string current = CurrentFolder();
    // With "reg" chosen in /work this gives "/work/reg/".
    return current.empty() ? std::string() : WithClosingSlash(WithClosingSlash(current) + chosen);
  }
  // XDG: a relative XDG_CONFIG_HOME is invalid and ignored.
  const std::string config = Environment("XDG_CONFIG_HOME");
  if (!config.empty() && config.front() == '/') return WithClosingSlash(config) + "qvsdk/";
  std::string home = Environment("HOME");
  if (home.empty()) home = PasswordDatabaseHome();
  if (home.empty()) return {};
  return WithClosingSlash(home) + ".config/qvsdk/";
}

}  // namespace platform
