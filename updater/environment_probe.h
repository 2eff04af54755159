// The facts of the environment report (system_info_record.h): what the computer and the product
// that started QVAs say about themselves. Each source that cannot be read leaves its field empty;
// nothing here fails otherwise.
//
// Linux forms of the facts: the OS description is the system's PRETTY_NAME (/etc/os-release),
// "(build " + the kernel release + ")" and ", 64-bit" or ", 32-bit" by the machine; the first
// network adapter is the first non-loopback interface of /sys/class/net in name order with a
// non-zero address; the screen size is the first mode of the first connected display connector
// of /sys/class/drm ("0X0" when there is none, as a failed metrics query gives).
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "qvplatform/file_system.h"
#include "updater/system_info_record.h"

namespace updater {

using ValueMap = std::map<std::string, std::string>;

// The values of a key under HKEY_LOCAL_MACHINE: false (map untouched) when the key cannot be
// opened. The map is cleared, then a dword value becomes signed decimal text and a text value
// its text; a text whose UTF-16 form with its zero would take more than 256 bytes is skipped.
bool ReadRegistryKeyValues(std::string_view keyPath, ValueMap& values);

// The pairs of the key's section ("80000002\" + key path) of "__Config.ini" in the user's
// temporary folder, where the product's full client keeps its settings; a later pair of a name
// overwrites an earlier one. False when the file cannot be read (or is not the user's private
// file); true otherwise, also without the section.
bool ReadTempConfigKeyValues(std::string_view keyPath, ValueMap& values,
                             platform::FileSystem& fs = platform::DefaultFileSystem());

// The sources of the facts that are not registry values.
class EnvironmentProbe {
 public:
  virtual ~EnvironmentProbe();
  virtual std::string GetOSDescription() = 0;
  // The host name into *hostName (empty when unreadable) and its first IPv4 address, dotted.
  virtual std::optional<std::string> GetLocalAddress(std::string* hostName) = 0;
  // The first adapter's address as 12 upper-case hexadecimal digits; empty when unknown.
  virtual std::string GetFirstMacAddress() = 0;
  // Width "X" height of the primary screen.
  virtual std::string ScreenSize() = 0;
};

class SystemEnvironmentProbe : public EnvironmentProbe {
 public:
  explicit SystemEnvironmentProbe(platform::FileSystem& fs = platform::DefaultFileSystem())
      : fs_(fs) {}
  std::string GetOSDescription() override;
  std::optional<std::string> GetLocalAddress(std::string* hostName) override;
  std::string GetFirstMacAddress() override;
  std::string ScreenSize() override;

 private:
  platform::FileSystem& fs_;
};

// The OS description from the text of /etc/os-release, the kernel release and the machine.
std::string OsDescriptionText(std::string_view osRelease, std::string_view kernelRelease,
                              std::string_view machine);
// "aa:bb:cc:dd:ee:ff" (an adapter's address file) as "AABBCCDDEEFF"; empty when it is no
// six-byte address or all zeros.
std::string MacAddressText(std::string_view addressFile);

// Fills the record (cleared by the caller; field 7 is the caller's) for the caller name: field 3
// comes from "SOFTWARE\ZRT\QuayView\Application" of "__Config.ini" for "Quayview.exe", from the
// registry key "SOFTWARE\ZRT\QvSdk\Application" for "QVSdkManager.exe" (names compared without
// regard to case), and is empty for any other caller.
void FillSystemInfoRecord(SystemInfoRecord& record, std::string_view callerName,
                          EnvironmentProbe& probe);

}  // namespace updater
