/*
 * Scans text byte by byte and stops at the first byte outside the SWIFT set.
 */
#include "framework/packets/field_text_rules.h"

#include <cstring>

#include "qvplatform/ascii.h"

std::string ValidateSwiftText(const std::string& text) {
  static const char kPunctuation[] = "'()+,-./:\r\n ";
  for (const char c : text) {
    if (platform::IsAsciiAlnum(c)) continue;
    // strchr also finds the terminating NUL, so a zero byte must be excluded first.
    if (c != '\0' && std::strchr(kPunctuation, c) != nullptr) continue;
    return "ed16";
  }
  return "";
}
