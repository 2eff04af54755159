/*
 * Serves registry-style reads and writes from either the real registry or a private INI file,
 * asking the store anew on each call which of the two applies. With the file, each call loads and
 * parses the whole text and works on the section built from root and subkey; nothing is cached
 * between calls. A save merges its pairs into the loaded text and writes everything back. The
 * record and machine-key forms go through the map form, so the choice is made there.
 */
#include "framework/config/config_registry.h"

#include <charconv>
#include <optional>

#include "framework/config/config_file_io.h"
#include "framework/config/store_access.h"
#include "framework/config/store_keys.h"
#include "framework/config/t_ini.h"
#include "framework/types/t_exception.h"
#include "qvplatform/application_names.h"
#include "qvplatform/ascii.h"
#include "qvplatform/file_system.h"
#include "qvplatform/paths.h"

namespace {

// Whether the store names the product family's application. A store that is not loaded, or that
// refuses the calling thread, names none.
bool ConfigFileInForce() {
  try {
    StoreAccess& store = ModuleStoreAccess();
    if (!store.HasString(store_keys::kAppName)) return false;
    return platform::AsciiEqualNoCase(store.GetString(store_keys::kAppName),
                                      platform::kDesktopApplicationName);
  } catch (const TException&) {
    return false;
  }
}

// The whole file, when it is a regular file of the user's that no one else can write.
std::optional<std::string> ReadPrivateFile(const std::string& path) {
  platform::PrivateFile file;
  if (!platform::DefaultFileSystem().ReadPrivateFile(path, {}, &file).ok()) return std::nullopt;
  return std::move(file.contents);
}

// The parsed file, or nothing when it cannot be read.
std::optional<TIni> LoadConfigFile() {
  std::string folder;
  if (!platform::UserTempFolder(&folder).ok()) return std::nullopt;
  // The file name is appended directly, so the folder needs its slash: "/tmp/u" becomes "/tmp/u/"
  // before "__Config.ini" follows.
  if (!folder.empty() && folder.back() != '/') folder += '/';
  std::optional<std::string> text = ReadPrivateFile(folder + kTemporaryConfigFileName);
  if (!text) return std::nullopt;
  TIni ini;
  ini.LoadFromStream(*text);
  return ini;
}

// Reads and saves must both take the name from here, or saved values would not be found again.
// Root 0x80000001 with "SOFTWARE\X" gives "80000001\SOFTWARE\X", without "0x".
std::string SectionName(platform::RegRoot root, const std::string& subkey) {
  char hex[16];
  const auto end = std::to_chars(hex, hex + sizeof(hex), root, 16).ptr;
  return std::string(hex, end) + "\\" + subkey;
}

}  // namespace

bool ReadConfigRegistryKey(platform::RegRoot root, const std::string& subkey,
                           RegistryValueMap& values) {
  if (!ConfigFileInForce()) return ReadReg(root, subkey, values);
  std::optional<TIni> ini = LoadConfigFile();
  if (!ini) return false;
  for (const TIni::Entry& entry : ini->GetSection(SectionName(root, subkey))) {
    // A name standing twice in the section ends with its last value here, whereas the single-value
    // form returns the first.
    values[entry.first] = entry.second;
  }
  return true;
}

std::string ReadConfigRegistryKey(platform::RegRoot root, const std::string& subkey,
                                  const std::string& valueName) {
  if (!ConfigFileInForce()) return ReadRegValue(root, subkey, valueName);
  std::optional<TIni> ini = LoadConfigFile();
  // The empty text also stands for an absent value and for one stored empty; callers cannot tell
  // these cases apart.
  if (!ini) return std::string();
  for (const TIni::Entry& entry : ini->GetSection(SectionName(root, subkey))) {
    if (platform::AsciiEqualNoCase(entry.first, valueName)) return entry.second;
  }
  return std::string();
}

bool SaveConfigRegistryValues(platform::RegRoot root, const std::string& subkey,
                              const RegistryValueMap& values) {
  if (!ConfigFileInForce()) return WriteReg(root, subkey, values);
  std::string folder;
  if (!platform::UserTempFolder(&folder).ok()) return false;
  if (!folder.empty() && folder.back() != '/') folder += '/';
  const std::string path = folder + kTemporaryConfigFileName;
  TIni ini;
  // Only an absent file starts from an empty TIni. One that exists but cannot be read ends the
  // save, because the write replaces the whole file and would drop its other sections and values.
  if (platform::DefaultFileSystem().Exists(path)) {
    std::optional<std::string> text = ReadPrivateFile(path);
    if (!text) return false;
    ini.LoadFromStream(*text);
  }
  const std::string section = SectionName(root, subkey);
  for (const auto& [name, value] : values) ini.WriteProperty(section, name, value);
  try {
    return config_file_io::WriteWholeFile(platform::DefaultFileSystem(), path, ini.ToString());
  } catch (const TException&) {
    return false;
  }
}

std::string ReadApplicationInstallPath(const std::string& appName) {
  return ReadConfigRegistryKey(platform::kHKeyLocalMachine,
                               "SOFTWARE\\ZRT\\" + appName + "\\Application", "InstallPath");
}

bool ReadConfigRegistryKey(platform::RegRoot root, const std::string& subkey, QVProperty& record) {
  RegistryValueMap values;
  const bool result = ReadConfigRegistryKey(root, subkey, values);
  // Pairs collected by the map form are copied even when its result is false.
  for (const auto& [name, text] : values) record[name] = text;
  return result;
}

bool ReadConfigMachineKey(const std::string& subkey, RegistryValueMap& values) {
  return ReadConfigRegistryKey(platform::kHKeyLocalMachine, subkey, values);
}

bool ReadConfigMachineKey(const std::string& subkey, QVProperty& record) {
  return ReadConfigRegistryKey(platform::kHKeyLocalMachine, subkey, record);
}
