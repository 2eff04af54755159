// Paths named by settings.
#include "setting_path.h"

#include "crypt_error.h"
#include "qvplatform/installation.h"
#include "qvplatform/paths.h"
#include "qvplatform/settings.h"

namespace qvcrypt {

// Resolves a setting to a path, putting the installation folder in front of a relative value. The
// two texts are joined without adding a separator, so this relies on the folder text ending in
// one.
std::string SettingPath(const char* settingName) {
  const std::string setting = platform::ReadSetting(settingName);
  if (setting.empty()) throw CryptError(std::string("the setting ") + settingName + " is empty");
  const std::string linuxPath = platform::ToLinuxPath(setting);
  if (linuxPath.front() == '/') return platform::ResolvePath(linuxPath);
  const std::string install = platform::InstallPath();
  if (install.empty()) throw CryptError("the installation folder is not known");
  return platform::ResolvePath(install + linuxPath);
}

}  // namespace qvcrypt
