/*
 * Fills a SystemInfoRecord with what the machine tells of itself. FillSystemInfoRecord asks the
 * probe it is given for the system, address, adapter and screen, and reads the versions itself,
 * from the registry or the temporary config file depending on the caller's name.
 * SystemEnvironmentProbe gets its answers from files below /etc and /sys and from system calls,
 * and leaves the parsing of the system's description and the adapter's address to functions that
 * take plain text. A source that fails does not stop the rest: the probe answers with an empty
 * value, or "0X0" for the screen.
 */
#include "updater/environment_probe.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/utsname.h>
#include <unistd.h>

#include "framework/config/config_registry.h"
#include "framework/config/t_ini.h"
#include "qvplatform/ascii.h"
#include "qvplatform/paths.h"
#include "qvplatform/registry.h"
#include "qvplatform/text_convert.h"
#include "updater/marker_file.h"

namespace updater {
namespace {

constexpr char kInternetExplorerKey[] = "SOFTWARE\\Microsoft\\Internet Explorer\\";
constexpr char kFullClientKey[] = "SOFTWARE\\ZRT\\QuayView\\Application";
constexpr char kManagerKey[] = "SOFTWARE\\ZRT\\QvSdk\\Application";
constexpr size_t kMaxValueDataBytes = 256;
constexpr size_t kHostNameBuffer = 225;

std::string Unquoted(std::string_view text) {
  // Only a matching pair is taken off. The size check keeps a lone quote, which is both front and
  // back, as it is.
  if (text.size() >= 2 && (text.front() == '"' || text.front() == '\'') &&
      text.back() == text.front()) {
    text = text.substr(1, text.size() - 2);
  }
  return std::string(text);
}

// The first line of a file below a folder, without its line end.
std::string FirstLine(platform::FileSystem& fs, const std::string& path) {
  std::string text;
  if (!fs.ReadFile(path, &text).ok()) return {};
  // Without a line feed, find gives npos and substr takes the whole text.
  return text.substr(0, text.find('\n'));
}

}  // namespace

EnvironmentProbe::~EnvironmentProbe() = default;

// A key that does not open leaves values as the caller had them; once it is open they are cleared,
// so a failed read of its values leaves them empty.
bool ReadRegistryKeyValues(std::string_view keyPath, ValueMap& values) {
  platform::RegKey key;
  if (platform::RegKey::Open(platform::kHKeyLocalMachine, keyPath, &key) !=
      platform::RegStatus::kOk)
    return false;
  values.clear();
  std::vector<platform::RegValue> read;
  if (key.Values(&read) != platform::RegStatus::kOk) return false;
  for (const platform::RegValue& value : read) {
    // A string is measured as UTF-16 with its ending null: 127 units make 256 bytes and pass, 128
    // make 258 and are skipped. Values of other types are not measured.
    if (value.type == platform::RegType::kSz &&
        (platform::ToUtf16(value.text, platform::kCodePageAcp).size() + 1) * 2 > kMaxValueDataBytes)
      continue;
    values[value.name] = value.ToText();
  }
  return true;
}

// Adds to values without clearing them, unlike ReadRegistryKeyValues. True means that the file was
// read: a missing section also returns true and adds nothing.
bool ReadTempConfigKeyValues(std::string_view keyPath, ValueMap& values, platform::FileSystem& fs) {
  std::string folder;
  if (!platform::UserTempFolder(&folder).ok()) return false;
  platform::PrivateFile file;
  if (!fs.ReadPrivateFile(folder + kTemporaryConfigFileName, {}, &file).ok()) return false;
  TIni ini;
  ini.LoadFromStream(file.contents);
  const std::string section = "80000002\\" + std::string(keyPath);
  if (ini.HasSection(section)) {
    for (const auto& [name, value] : ini.GetSection(section)) values[name] = value;
  }
  return true;
}

std::string OsDescriptionText(std::string_view osRelease, std::string_view kernelRelease,
                              std::string_view machine) {
  std::string name = "Linux";
  while (!osRelease.empty()) {
    const size_t end = osRelease.find('\n');
    const std::string_view line = osRelease.substr(0, end);
    // The last line may lack a line feed: end + 1 would then wrap to 0, remove nothing and loop
    // forever.
    osRelease.remove_prefix(end == std::string_view::npos ? osRelease.size() : end + 1);
    if (line.starts_with("PRETTY_NAME=")) name = Unquoted(line.substr(12));
  }
  std::string text = name + "(build " + std::string(kernelRelease) + ")";
  if (machine == "x86_64" || machine == "aarch64") {
    text += ", 64-bit";
  } else if (machine.size() == 4 && machine[0] == 'i' && machine.substr(2) == "86") {
    text += ", 32-bit";
  }
  return text;
}

// "00:1a:2b:3c:4d:5e" with its line feed becomes "001A2B3C4D5E". Any other character, a count
// other than 12 digits, or all zeros gives an empty text, which GetFirstMacAddress takes as a
// reason to try the next adapter.
std::string MacAddressText(std::string_view addressFile) {
  std::string digits;
  for (const char c : addressFile) {
    if (c == ':' || c == '\n') continue;
    const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    if (!hex) return {};
    digits += c >= 'a' ? static_cast<char>(c - 'a' + 'A') : c;
  }
  if (digits.size() != 12 || digits == "000000000000") return {};
  return digits;
}

std::string SystemEnvironmentProbe::GetOSDescription() {
  std::string osRelease;
  if (!fs_.ReadFile("/etc/os-release", &osRelease).ok()) osRelease.clear();
  utsname names{};
  if (uname(&names) != 0) return {};
  return OsDescriptionText(osRelease, names.release, names.machine);
}

// hostName is set before the lookup, so the caller has the name even when no address is found.
std::optional<std::string> SystemEnvironmentProbe::GetLocalAddress(std::string* hostName) {
  char name[kHostNameBuffer] = {};
  hostName->clear();
  // The last byte is held back and stays zero, so that a name cut to fit still ends.
  if (gethostname(name, sizeof name - 1) != 0) return std::nullopt;
  *hostName = name;
  addrinfo hints{};
  // Asking for IPv4 alone is what makes the cast to sockaddr_in below valid. Only the first
  // address found is used.
  hints.ai_family = AF_INET;
  addrinfo* found = nullptr;
  if (getaddrinfo(name, nullptr, &hints, &found) != 0 || found == nullptr) return std::nullopt;
  char text[INET_ADDRSTRLEN] = {};
  const auto* address = reinterpret_cast<const sockaddr_in*>(found->ai_addr);
  const bool ok = inet_ntop(AF_INET, &address->sin_addr, text, sizeof text) != nullptr;
  freeaddrinfo(found);
  return ok ? std::optional<std::string>(text) : std::nullopt;
}

std::string SystemEnvironmentProbe::GetFirstMacAddress() {
  std::vector<platform::FolderEntry> adapters;
  if (!fs_.ListFolder("/sys/class/net", &adapters).ok()) return {};
  for (const platform::FolderEntry& adapter : adapters) {
    if (adapter.name == "lo") continue;
    const std::string mac =
        MacAddressText(FirstLine(fs_, "/sys/class/net/" + adapter.name + "/address"));
    if (!mac.empty()) return mac;
  }
  return {};
}

// The first connected connector that lists a mode decides, by its first mode: "1920x1080" becomes
// "1920X1080". An entry without a status file reads as an empty line and is passed over.
std::string SystemEnvironmentProbe::ScreenSize() {
  std::vector<platform::FolderEntry> connectors;
  if (fs_.ListFolder("/sys/class/drm", &connectors).ok()) {
    for (const platform::FolderEntry& connector : connectors) {
      const std::string folder = "/sys/class/drm/" + connector.name + "/";
      if (FirstLine(fs_, folder + "status") != "connected") continue;
      std::string mode = FirstLine(fs_, folder + "modes");
      const size_t x = mode.find('x');
      if (x == std::string::npos) continue;
      mode[x] = 'X';
      return mode;
    }
  }
  return "0X0";
}

void FillSystemInfoRecord(SystemInfoRecord& record, std::string_view callerName,
                          EnvironmentProbe& probe) {
  SetField(record.osDescription, probe.GetOSDescription());
  ValueMap values;
  ReadRegistryKeyValues(kInternetExplorerKey, values);
  SetField(record.ieVersion, values["Version"]);
  // Stays empty for a caller that is neither program, and so does the product version. The results
  // of the two reads are not checked, as a failed one adds nothing.
  ValueMap product;
  if (SameNameNoCase(callerName, kFullClientProgramName)) {
    ReadTempConfigKeyValues(kFullClientKey, product);
  } else if (SameNameNoCase(callerName, kManagerProgramName)) {
    ReadRegistryKeyValues(kManagerKey, product);
  }
  SetField(record.productVersion, product["AppName"] + product["Version"]);
  // Declared outside the condition because the name is recorded with or without an address.
  std::string hostName;
  if (const std::optional<std::string> ip = probe.GetLocalAddress(&hostName)) {
    SetField(record.ipAddress, *ip);
  }
  SetField(record.hostName, hostName);
  SetField(record.macAddress, probe.GetFirstMacAddress());
  SetField(record.screenSize, probe.ScreenSize());
}

}  // namespace updater
