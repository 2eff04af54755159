#include "qvplatform/code_page.h"

#include <atomic>
#include <charconv>
#include <mutex>
#include <string>
#include <string_view>

#include "code_page_table.h"
#include "qvplatform/log.h"
#include "qvplatform/registry.h"

namespace platform {
namespace {

constexpr std::string_view kNlsCodePageKey = "SYSTEM\\CurrentControlSet\\Control\\Nls\\CodePage";
constexpr std::string_view kNlsLanguageKey = "SYSTEM\\CurrentControlSet\\Control\\Nls\\Language";

// Reads a value under HKEY_LOCAL_MACHINE\<key> of the process registry, a text (REG_SZ) or a
// number (REG_DWORD) as Windows may store either; nullopt when the key or value is absent or
// cannot be read (the registry logs why). The one place where the text settings meet the
// registry.
std::optional<RegValue> ReadMachineValue(std::string_view key, std::string_view name) {
  RegValue value;
  if (ProcessRegistry().QueryValue(kHKeyLocalMachine, key, name, &value) != RegStatus::kOk) {
    return std::nullopt;
  }
  return value;
}

// A whole text as an unsigned number in the given base; nullopt for anything else.
std::optional<uint32_t> ParseWhole(std::string_view text, int base) {
  uint32_t value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value, base);
  if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
  return value;
}

std::optional<uint32_t> NumberOf(const RegValue& value, int text_base) {
  if (value.type == RegType::kDword) return value.dword;
  return ParseWhole(value.text, text_base);
}

std::string Describe(const RegValue& value) {
  return value.type == RegType::kDword ? "dword:" + std::to_string(value.dword)
                                       : "sz:" + value.text;
}

uint32_t ReadAnsiCodePage() {
  const std::optional<RegValue> value = ReadMachineValue(kNlsCodePageKey, "ACP");
  if (!value) return kDefaultAnsiCodePage;
  const std::optional<uint32_t> number = NumberOf(*value, 10);
  if (number && detail::IsAnsiCapable(*number)) return *number;
  LogWarning("ANSI code page " + Describe(*value) + " under HKEY_LOCAL_MACHINE\\" +
             std::string(kNlsCodePageKey) + " is not served; using 936");
  return kDefaultAnsiCodePage;
}

uint16_t ReadSystemLanguageId() {
  const std::optional<RegValue> value = ReadMachineValue(kNlsLanguageKey, "Default");
  if (!value) return kLangIdChineseSimplified;
  const std::optional<uint32_t> number = NumberOf(*value, 16);
  if (number && *number >= 1 && *number <= 0xFFFF) return static_cast<uint16_t>(*number);
  LogWarning("system language id " + Describe(*value) + " under HKEY_LOCAL_MACHINE\\" +
             std::string(kNlsLanguageKey) + " is not a language id; using 2052");
  return kLangIdChineseSimplified;
}

// The settings in force packed into one word, for reads without the lock: every conversion of a
// packet asks for them, several times.
constexpr uint64_t kPublished = uint64_t{1} << 63;

uint64_t Pack(const TextSettings& settings) {
  return kPublished | (uint64_t{settings.ansi_code_page} << 16) | settings.system_language_id;
}

TextSettings Unpack(uint64_t word) {
  TextSettings settings;
  settings.ansi_code_page = static_cast<uint32_t>(word >> 16);
  settings.system_language_id = static_cast<uint16_t>(word & 0xFFFF);
  return settings;
}

struct SettingsState {
  std::mutex mutex;
  std::optional<TextSettings> loaded;
  std::optional<TextSettings> override_settings;
  // Counts reloads, so that a read that raced with ReloadTextSettings does not store stale
  // values.
  uint64_t generation = 0;
  // Pack() of the settings in force (the override, else the loaded ones), or 0 while they are
  // to be read; changed only under the mutex, whenever either of them changes.
  std::atomic<uint64_t> published{0};

  void Publish() {
    const std::optional<TextSettings>& in_force = override_settings ? override_settings : loaded;
    published.store(in_force ? Pack(*in_force) : 0, std::memory_order_release);
  }
};

SettingsState& State() {
  static SettingsState state;
  return state;
}

}  // namespace

TextSettings CurrentTextSettings() {
  SettingsState& state = State();
  if (const uint64_t word = state.published.load(std::memory_order_acquire)) return Unpack(word);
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
  if (!state.loaded && state.generation == generation) {
    state.loaded = read;
    state.Publish();
  }
  return state.loaded ? *state.loaded : read;
}

uint32_t AnsiCodePage() { return CurrentTextSettings().ansi_code_page; }

uint16_t SystemLanguageId() { return CurrentTextSettings().system_language_id; }

std::optional<TextSettings> SetTextSettingsOverride(std::optional<TextSettings> settings) {
  SettingsState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  std::optional<TextSettings> previous = state.override_settings;
  state.override_settings = settings;
  state.Publish();
  return previous;
}

void ReloadTextSettings() {
  SettingsState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  state.loaded.reset();
  ++state.generation;
  state.Publish();
}

}  // namespace platform
