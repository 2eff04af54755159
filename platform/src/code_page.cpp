#include "qvplatform/code_page.h"

#include <charconv>
#include <mutex>
#include <string>
#include <string_view>

#include "code_page_table.h"
#include "qvplatform/log.h"

namespace platform {
namespace {

constexpr std::string_view kNlsCodePageKey = "SYSTEM\\CurrentControlSet\\Control\\Nls\\CodePage";
constexpr std::string_view kNlsLanguageKey = "SYSTEM\\CurrentControlSet\\Control\\Nls\\Language";

// One registry value as Windows may store it: a text (REG_SZ) or a number (REG_DWORD).
struct NlsValue {
  bool is_dword = false;
  std::string text;
  uint32_t dword = 0;
};

// Reads a value under HKEY_LOCAL_MACHINE\<key>; nullopt when the key or value is absent. The
// one place where the text settings meet the registry.
std::optional<NlsValue> ReadMachineValue(std::string_view key, std::string_view name) {
  // The registry unit is not part of the library yet: every value is absent.
  (void)key;
  (void)name;
  return std::nullopt;
}

// A whole text as an unsigned number in the given base; nullopt for anything else.
std::optional<uint32_t> ParseWhole(std::string_view text, int base) {
  uint32_t value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value, base);
  if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
  return value;
}

std::optional<uint32_t> NumberOf(const NlsValue& value, int text_base) {
  if (value.is_dword) return value.dword;
  return ParseWhole(value.text, text_base);
}

std::string Describe(const NlsValue& value) {
  return value.is_dword ? "dword:" + std::to_string(value.dword) : "sz:" + value.text;
}

uint32_t ReadAnsiCodePage() {
  const std::optional<NlsValue> value = ReadMachineValue(kNlsCodePageKey, "ACP");
  if (!value) return kDefaultAnsiCodePage;
  const std::optional<uint32_t> number = NumberOf(*value, 10);
  if (number && detail::IsAnsiCapable(*number)) return *number;
  LogWarning("ANSI code page " + Describe(*value) + " under HKEY_LOCAL_MACHINE\\" +
             std::string(kNlsCodePageKey) + " is not served; using 936");
  return kDefaultAnsiCodePage;
}

uint16_t ReadSystemLanguageId() {
  const std::optional<NlsValue> value = ReadMachineValue(kNlsLanguageKey, "Default");
  if (!value) return kLangIdChineseSimplified;
  const std::optional<uint32_t> number = NumberOf(*value, 16);
  if (number && *number >= 1 && *number <= 0xFFFF) return static_cast<uint16_t>(*number);
  LogWarning("system language id " + Describe(*value) + " under HKEY_LOCAL_MACHINE\\" +
             std::string(kNlsLanguageKey) + " is not a language id; using 2052");
  return kLangIdChineseSimplified;
}

struct SettingsState {
  std::mutex mutex;
  std::optional<TextSettings> loaded;
  std::optional<TextSettings> override_settings;
  // Counts reloads, so that a read that raced with ReloadTextSettings does not store stale
  // values.
  uint64_t generation = 0;
};

SettingsState& State() {
  static SettingsState state;
  return state;
}

}  // namespace

TextSettings CurrentTextSettings() {
  SettingsState& state = State();
  uint64_t generation;
  {
    std::lock_guard<std::mutex> lock(state.mutex);
    if (state.override_settings) return *state.override_settings;
    if (state.loaded) return *state.loaded;
    generation = state.generation;
  }
  // Read without the lock: the registry may log, and the log sink is the program's code.
  TextSettings read;
  read.ansi_code_page = ReadAnsiCodePage();
  read.system_language_id = ReadSystemLanguageId();
  std::lock_guard<std::mutex> lock(state.mutex);
  if (state.override_settings) return *state.override_settings;
  if (!state.loaded && state.generation == generation) state.loaded = read;
  return state.loaded ? *state.loaded : read;
}

uint32_t AnsiCodePage() { return CurrentTextSettings().ansi_code_page; }

uint16_t SystemLanguageId() { return CurrentTextSettings().system_language_id; }

std::optional<TextSettings> SetTextSettingsOverride(std::optional<TextSettings> settings) {
  SettingsState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  std::optional<TextSettings> previous = state.override_settings;
  state.override_settings = settings;
  return previous;
}

void ReloadTextSettings() {
  SettingsState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  state.loaded.reset();
  ++state.generation;
}

}  // namespace platform
