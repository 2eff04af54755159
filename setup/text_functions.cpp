/*
 * Turns texts and file facts into the plain strings the installer works with. The three ReplaceAll
 * overloads end in the one taking std::string, which hands a full replacement to the framework and
 * does a single one itself. The file helpers report a failure as an empty text instead of an
 * error, so a caller cannot tell a missing value from a failed one.
 */
#include "setup/text_functions.h"

#include <ctime>

#include "framework/types/text_ops.h"
#include "framework/files/module_version.h"

namespace {

constexpr uint64_t kFileTimeTicksPerSecond = 10'000'000;
// The seconds from 1601-01-01 to 1970-01-01: 134,774 days of 86,400 seconds.
constexpr int64_t kFileTimeToUnixSeconds = 11'644'473'600;

}  // namespace

std::string ReplaceAll(std::string text, const std::string& search, const std::string& replacement,
                       bool all) {
  if (all) return qv::text::ReplaceAll(text, search, replacement);
  // An empty search would be found at position 0 and put the replacement in front of the text, so
  // it counts as not found.
  const size_t position = search.empty() ? std::string::npos : text.find(search);
  if (position != std::string::npos) text.replace(position, search.size(), replacement);
  return text;
}

std::string ReplaceAll(std::string text, const char* search, const char* replacement, bool all) {
  return ReplaceAll(std::move(text), std::string(search), std::string(replacement), all);
}

std::string ReplaceAll(std::string text, const char* search, const std::string& replacement,
                       bool all) {
  return ReplaceAll(std::move(text), std::string(search), replacement, all);
}

std::string ToUpper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

std::string ToLower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

std::string GetFileVersionText(const std::string& path, platform::FileSystem& fs) {
  CModuleVersion version(fs);
  if (!version.Load(path.c_str())) return {};
  return version.GetValue("FileVersion");
}

std::string GetFileExtension(const std::string& path) {
  const size_t dot = path.rfind('.');
  return dot == std::string::npos ? std::string() : path.substr(dot + 1);
}

std::string FileTimeToText(uint64_t fileTime) {
  // The division comes before the signed subtraction, so a time before 1970 gives a negative
  // count: 116,444,735,990,000,000 ticks make 11,644,473,599 seconds and then -1.
  const int64_t seconds =
      static_cast<int64_t>(fileTime / kFileTimeTicksPerSecond) - kFileTimeToUnixSeconds;
  const std::time_t time = static_cast<std::time_t>(seconds);
  std::tm fields{};
  if (localtime_r(&time, &fields) == nullptr) return {};
  char text[32];
  std::snprintf(text, sizeof text, "%04d%02d%02d%02d%02d%02d", fields.tm_year + 1900,
                fields.tm_mon + 1, fields.tm_mday, fields.tm_hour, fields.tm_min, fields.tm_sec);
  return text;
}
