// The settings accessor: the registry's value, else the table's default.
#include "qvplatform/settings.h"

#include <charconv>
#include <optional>
#include <utility>
#include <vector>

#include "qvplatform/ascii.h"
#include "qvplatform/log.h"
#include "qvplatform/registry.h"

namespace platform {
namespace {

// Matches names without regard to ASCII case. No result means no row, which differs from a row
// whose default is empty.
std::optional<std::string_view> DefaultOf(std::string_view name) {
  for (const SettingDefault& row : SettingDefaults()) {
    if (AsciiEqualNoCase(row.name, name)) return row.value;
  }
  return std::nullopt;
}

// Any status but kOk counts as missing, so a failed read falls back to the default too. A dword
// becomes decimal text, so callers handle one form.
std::optional<std::string> LookUpRegistry(std::string_view name) {
  RegValue value;
  if (ProcessRegistry().QueryValue(kHKeyLocalMachine, kSettingsKey, name, &value) !=
      RegStatus::kOk) {
    return std::nullopt;
  }
  if (value.type == RegType::kDword) return std::to_string(value.dword);
  return std::move(value.text);
}

// The registry's values read on this thread inside its open SettingsReadScope (nesting depth
// above 0), by name as asked; a missing value is remembered as missing.
struct ScopedValues {
  int depth = 0;
  std::vector<std::pair<std::string, std::optional<std::string>>> values;
};
thread_local ScopedValues t_scoped;

// Outside a scope each call reads the registry. Inside one the first answer, even "missing",
// stands until the outermost scope ends, so later registry changes are not seen.
std::optional<std::string> RegistryValueOf(std::string_view name) {
  if (t_scoped.depth == 0) return LookUpRegistry(name);
  for (const auto& [seen, value] : t_scoped.values) {
    if (AsciiEqualNoCase(seen, name)) return value;
  }
  std::optional<std::string> value = LookUpRegistry(name);
  t_scoped.values.emplace_back(std::string(name), value);
  return value;
}

// The whole text must be one number that fits 64 bits: "12 ", "+5" and an empty text all give no
// result.
std::optional<int64_t> ParseInteger(std::string_view text) {
  int64_t number = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return number;
}

}  // namespace

bool HasSettingDefault(std::string_view name) { return DefaultOf(name).has_value(); }

std::string ReadSetting(std::string_view name) {
  // A stored empty string is still a value and wins over the default.
  if (std::optional<std::string> stored = RegistryValueOf(name)) return std::move(*stored);
  if (std::optional<std::string_view> fallback = DefaultOf(name)) return std::string(*fallback);
  LogError("setting \"" + std::string(name) +
           "\" is neither in the registry nor in the table of defaults");
  return {};
}

// Writes *value only when it returns true. If the registry held "5s" for HttpComTimeoutMs, the
// error would be logged and the default "5000" would give 5000.
bool ReadSettingInt(std::string_view name, int64_t* value) {
  if (std::optional<std::string> stored = RegistryValueOf(name)) {
    if (std::optional<int64_t> number = ParseInteger(*stored)) {
      *value = *number;
      return true;
    }
    LogError("setting \"" + std::string(name) + "\" in the registry is not an integer; " +
             "using its default");
  }
  const std::optional<std::string_view> fallback = DefaultOf(name);
  if (!fallback) {
    LogError("setting \"" + std::string(name) + "\" has no integer value and no default");
    return false;
  }
  if (std::optional<int64_t> number = ParseInteger(*fallback)) {
    *value = *number;
    return true;
  }
  LogError("the default of setting \"" + std::string(name) + "\" is not an integer");
  return false;
}

SettingsReadScope::SettingsReadScope() { ++t_scoped.depth; }

// The depth belongs to the thread, so a scope must end on the thread that opened it. Inner scopes
// leave the remembered values in place.
SettingsReadScope::~SettingsReadScope() {
  if (--t_scoped.depth == 0) t_scoped.values.clear();
}

}  // namespace platform
