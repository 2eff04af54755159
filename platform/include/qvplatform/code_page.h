// The two process-wide text settings that stand in for Windows' own:
//
// - the ANSI code page (GetACP): the value ACP under
//   HKEY_LOCAL_MACHINE\SYSTEM\CurrentControlSet\Control\Nls\CodePage, a decimal text as Windows
//   stores it ("936") or a DWORD; 936 (simplified Chinese, GBK) when absent, 950 for traditional
//   Chinese (BIG5); 1252 and 65001 are accepted too. Any other value is logged and 936 is used.
// - the system language id (GetSystemDefaultLangID): the value Default under
//   HKEY_LOCAL_MACHINE\SYSTEM\CurrentControlSet\Control\Nls\Language, a hexadecimal text as
//   Windows stores it ("0804") or a DWORD; 2052 (0x0804, simplified Chinese) when absent. A value
//   that is not a number from 1 to 0xFFFF is logged and 2052 is used.
//
// Both are read once, on first use, and kept for the life of the process; the library is shared
// by every module, so the process has one pair of settings. Thread-safe.
//
// Tests (and only tests) replace them with ScopedTextSettings, or make the next read go back to
// the registry with ReloadTextSettings.
#pragma once

#include <cstdint>
#include <optional>

#include "qvplatform/api.h"

namespace platform {

inline constexpr uint32_t kDefaultAnsiCodePage = 936;
inline constexpr uint16_t kLangIdChineseSimplified = 0x0804;   // 2052
inline constexpr uint16_t kLangIdChineseTraditional = 0x0404;  // 1028, Taiwan
inline constexpr uint16_t kLangIdChineseHongKong = 0x0C04;     // 3076
inline constexpr uint16_t kLangIdChineseMacau = 0x1404;        // 4100

struct TextSettings {
  uint32_t ansi_code_page = kDefaultAnsiCodePage;
  uint16_t system_language_id = kLangIdChineseSimplified;
};

QVP_API uint32_t AnsiCodePage();
QVP_API uint16_t SystemLanguageId();
QVP_API TextSettings CurrentTextSettings();

// Installs settings that win over the registry's (nullopt removes them) and returns the ones
// installed before. Meant for tests; see ScopedTextSettings.
QVP_API std::optional<TextSettings> SetTextSettingsOverride(std::optional<TextSettings> settings);

// Forgets the values read from the registry; the next read reads them again.
QVP_API void ReloadTextSettings();

// Replaces the settings for one scope and puts back what was there before.
class ScopedTextSettings {
 public:
  explicit ScopedTextSettings(TextSettings settings)
      : previous_(SetTextSettingsOverride(settings)) {}
  ScopedTextSettings(const ScopedTextSettings&) = delete;
  ScopedTextSettings& operator=(const ScopedTextSettings&) = delete;
  ~ScopedTextSettings() { SetTextSettingsOverride(previous_); }

 private:
  std::optional<TextSettings> previous_;
};

}  // namespace platform
