/*
 * Reads and writes the manager's settings in the local-machine registry hive. Each application has
 * one key for its install path and one for its options; the named accessors build the key and go
 * through the two small helpers. Nothing is cached here, so each call goes back to the registry.
 */
#include "manager/core/options/manager_options.h"

#include "framework/config/registry_helpers.h"
#include "manager/core/options/option_switches.h"
#include "qvplatform/file_system.h"
#include "qvplatform/registry.h"
#include "qvplatform/settings.h"

namespace manager {
namespace {

constexpr char kInstallPathValue[] = "InstallPath";

// The value of one name of a key (empty when the key or the value is absent).
QVString ReadKeyValue(const std::string& key, const std::string& name) {
  return ReadRegValue(platform::kHKeyLocalMachine, key, name);
}

void WriteKeyValue(const std::string& key, const std::string& name, const std::string& value) {
  RegistryValueMap values;
  values[name] = value;
  WriteReg(platform::kHKeyLocalMachine, key, values);
}

}  // namespace

std::string ApplicationKey(const std::string& appName) {
  return "SOFTWARE\\ZRT\\" + appName + "\\Application";
}

std::string OptionsKey(const std::string& appName) {
  return "SOFTWARE\\ZRT\\" + appName + "\\Options";
}

QVString ReadInstallPath(const QVString& appName) {
  if (appName.empty()) return QVString();
  return ReadKeyValue(ApplicationKey(appName), kInstallPathValue);
}

QVString GetLogFolder(const QVString& appName) {
  const QVString install = ReadInstallPath(appName);
  if (install.empty()) return QVString();
  // The install path must end in a backslash, as "Log\" is appended directly: "C:\App\" gives
  // "C:\App\Log\".
  QVString folder = install + "Log\\";
  platform::FileSystem& fs = platform::DefaultFileSystem();
  // The logs are the user's alone: a log folder made here is 0700.
  if (!fs.IsFolder(folder) && fs.CreateFolder(folder).ok()) {
    // An existing folder keeps its permissions. The path is returned even when the folder could
    // not be made.
    static_cast<void>(fs.SetPermissions(folder, 0700));
  }
  return folder;
}

QVString GetServicePort(const QVString& appName) {
  return ReadKeyValue(OptionsKey(appName), kOptServicePort);
}

void SetServicePort(const QVString& appName, const QVString& port) {
  WriteKeyValue(OptionsKey(appName), kOptServicePort, port.Trim());
}

void SetOption(const QVString& name, const QVString& value) {
  WriteKeyValue(OptionsKey(kManagerAppName), name, value);
}

QVString GetOption(const QVString& name, bool storeDefault, const QVString& defaultValue) {
  const QVString value = ReadKeyValue(OptionsKey(kManagerAppName), name);
  // Only with storeDefault does the default count: a blank value is then replaced in the registry
  // too. Without it an absent option comes back empty and defaultValue is ignored.
  if (storeDefault && value.Trim().empty()) {
    SetOption(name, defaultValue);
    return defaultValue;
  }
  return value;
}

std::vector<QVString> GetOptions(std::initializer_list<std::string_view> names) {
  const std::vector<std::string> texts =
      ReadRegValues(platform::kHKeyLocalMachine, OptionsKey(kManagerAppName), names);
  return {texts.begin(), texts.end()};
}

bool SaveLogOption() { return ReadSwitch(kOptSaveLog); }

// Comes from the platform settings, not from the options key.
std::string LockSettingsKey() { return platform::ReadSetting("ManagerLockFileKey"); }

}  // namespace manager
