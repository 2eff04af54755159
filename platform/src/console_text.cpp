/*
 * Passes text on for the console: converted from the ANSI code page to UTF-8 when the locale
 * variables name UTF-8, unchanged otherwise.
 */
#include "qvplatform/console_text.h"

#include <cstdlib>

#include "qvplatform/ascii.h"
#include "qvplatform/text_convert.h"

namespace platform {
namespace {

constexpr const char* kLocaleVariables[] = {"LC_ALL", "LC_CTYPE", "LANG"};

std::map<std::string, std::string> LocaleEnvironment() {
  std::map<std::string, std::string> environment;
  for (const char* name : kLocaleVariables) {
    if (const char* value = std::getenv(name)) environment.emplace(name, value);
  }
  return environment;
}

}  // namespace

bool ConsoleIsUtf8(const std::map<std::string, std::string>& environment) {
  for (const char* name : kLocaleVariables) {
    auto it = environment.find(name);
    // An empty variable counts as unset; the first non-empty one decides alone, even when a later
    // one names UTF-8.
    if (it == environment.end() || it->second.empty()) continue;
    std::string value;
    for (char c : AsciiLower(it->second)) {
      // Without dashes "en_US.UTF-8" becomes "en_us.utf8", so one search covers both spellings.
      if (c != '-') value += c;
    }
    return value.find("utf8") != std::string::npos;
  }
  return false;
}

std::string ConsoleText(const std::string& text) {
  // Evaluated once per process; later changes to the environment have no effect.
  static const bool utf8 = ConsoleIsUtf8(LocaleEnvironment());
  return utf8 ? ConvertText(text, kCodePageAcp, kCodePageUtf8) : text;
}

}  // namespace platform
