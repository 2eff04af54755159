/*
 * Holds the one FormatSettings of the process and replaces it only as a whole, so no reader sees a
 * mix of old and new fields.
 */
#include "framework/system/format_settings.h"

#include <mutex>

namespace {

std::mutex g_mutex;

// Starts with the struct's defaults, which hold until SetFormatSettings is called. Callers keep
// g_mutex locked while they use the reference.
FormatSettings& Settings() {
  static FormatSettings settings;
  return settings;
}

}  // namespace

FormatSettings CurrentFormatSettings() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return Settings();
}

void SetFormatSettings(const FormatSettings& settings) {
  std::lock_guard<std::mutex> lock(g_mutex);
  Settings() = settings;
}

FormatSettings SystemFormatSettings() {
  FormatSettings settings;
  settings.currencyString.clear();
  settings.currencyFormat = 0;
  settings.currencyDecimals = 2;
  settings.thousandSeparator = ',';
  settings.decimalSeparator = '.';
  settings.dateSeparator = '-';
  settings.shortDateFormat = "yyyy-mm-dd";
  settings.timeSeparator = ':';
  settings.shortTimeFormat = "hh:nn:ss";
  return settings;
}
