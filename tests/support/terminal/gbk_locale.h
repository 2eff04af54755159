// A locale zh_CN.GBK made for a test in a folder of its own (LOCPATH), from the C library's locale
// sources (localedef, in half a second), where the system has none installed.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

inline constexpr char kNoGbkLocale[] =
    "localedef could not make zh_CN.GBK (the C library's locale sources are not installed)";

// The folder for LOCPATH that holds zh_CN.GBK; empty when it could not be made.
inline std::string MakeGbkLocale(const std::string& folder) {
  std::filesystem::create_directories(folder);
  const std::string make = "localedef -i zh_CN -f GBK '" + folder + "/zh_CN.GBK' 2>/dev/null";
  return std::system(make.c_str()) == 0 ? folder : std::string();
}
