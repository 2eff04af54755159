// Settings that replace values built into the system's Windows design (keys, passwords, limits).
// Each is a value under HKEY_LOCAL_MACHINE\SOFTWARE\ZRT\QvSdk\Settings, named after its use; a
// value present in the registry wins, otherwise the default from the one table of defaults
// (settings_defaults.cpp, where a new setting gets its row). Names compare case-insensitively.
//
// Reading a name that has no row in the table and no value in the registry is a programming
// error: the read logs an error naming the setting and gives the empty text. Values are never
// logged (some are keys).
//
// Thread-safe; reads go through ProcessRegistry() each time, so a change made by another process
// is seen at the next read. Inside a SettingsReadScope a thread reads each setting's registry
// value once for the scope's life: one step (a request) sees one value of each setting.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "qvplatform/api.h"

namespace platform {

inline constexpr std::string_view kSettingsKey = "SOFTWARE\\ZRT\\QvSdk\\Settings";

// The RC4 key of the Base64 text codec. The framework's codec, the host communication library's
// proxy password and the manager's log cipher read it, so that a text enciphered by one deciphers
// in the others.
inline constexpr std::string_view kTextCodecKeySetting = "TextCodecKey";

struct SettingDefault {
  std::string_view name;
  std::string_view value;
};

// The table of defaults, in the order of the source file.
QVP_API std::span<const SettingDefault> SettingDefaults();

// Whether the name has a row in the table of defaults.
QVP_API bool HasSettingDefault(std::string_view name);

// The setting's text: the registry's value (an sz as stored, a dword in unsigned decimal), else
// the default.
QVP_API std::string ReadSetting(std::string_view name);

// The setting as a decimal integer. A registry text that is no integer is logged and the default
// is used instead; false (logged) when neither gives an integer.
QVP_API bool ReadSettingInt(std::string_view name, int64_t* value);

// While one lives on a thread, ReadSetting and ReadSettingInt on that thread look each setting up
// in the registry at most once and give that value again at later reads (a step's several host
// posts each read the channel's time-out, for instance). Scopes nest: the outermost one's end
// forgets the values, so the next step reads the registry afresh. Other threads are unaffected.
class QVP_API SettingsReadScope {
 public:
  SettingsReadScope();
  ~SettingsReadScope();
  SettingsReadScope(const SettingsReadScope&) = delete;
  SettingsReadScope& operator=(const SettingsReadScope&) = delete;
};

}  // namespace platform
