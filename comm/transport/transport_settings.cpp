/*
 * Reads the transport's time-outs and HTTPS root certificates from the platform's settings,
 * falling back to a usable default or to an empty result instead of reporting an error.
 */
#include "comm/transport/transport_settings.h"

#include <charconv>

#include "qvplatform/file_system.h"
#include "qvplatform/installation.h"
#include "qvplatform/paths.h"
#include "qvplatform/settings.h"

namespace qvcom {

int TimeoutSetting(const char* name) {
  int64_t value = 0;
  // The upper limit of one day, 86400000 ms, also keeps the cast to int lossless.
  if (platform::ReadSettingInt(name, &value) && value > 0 && value <= 24 * 3600 * 1000)
    return static_cast<int>(value);
  for (const auto& row : platform::SettingDefaults()) {
    if (row.name != name) continue;
    int fallback = 0;
    std::from_chars(row.value.data(), row.value.data() + row.value.size(), fallback);
    return fallback;
  }
  return 60000;
}

std::string BankRootsForHttps() {
  const std::string setting = platform::ReadSetting("BankRootCertificates");
  if (setting.empty()) return {};
  std::string path = platform::ToLinuxPath(setting);
  if (path.front() != '/') {
    const std::string install = platform::InstallPath();
    if (install.empty()) return {};
    path = install + path;
  }
  std::string bytes;
  // A file that cannot be read looks the same to the caller as an unset setting.
  if (!platform::DefaultFileSystem().ReadFile(platform::ResolvePath(path), &bytes).ok()) return {};
  return bytes;
}

}  // namespace qvcom
