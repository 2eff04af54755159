#include "field_text_rules.h"

#include <cstring>

#include "qvplatform/ascii.h"

int GetHostLength(const std::string& text) {
  int length = static_cast<int>(text.size());
  bool inRun = false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (platform::IsHighByte(text[i])) {
      if (!inRun) length += 2;
      inRun = true;
      ++i;  // the second byte of the character
    } else {
      inRun = false;
    }
  }
  return length;
}

bool IsLegalText(const std::string& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if ((byte >= 32 && byte <= 126) || byte == '\t' || byte == '\r' || byte == '\n' ||
        byte == '\f') {
      continue;
    }
    if (byte < 0x81 || byte > 0xFE || i + 1 >= text.size()) return false;
    const auto trail = static_cast<unsigned char>(text[++i]);
    const bool trailOk = (trail >= 0x40 && trail <= 0x7E) || (trail >= 0x80 && trail <= 0xFE);
    if (!trailOk) return false;
  }
  return true;
}

std::string ValidateSwiftText(const std::string& text) {
  static const char kPunctuation[] = "'()+,-./:\r\n ";
  for (const char c : text) {
    if (platform::IsAsciiAlnum(c)) continue;
    if (c != '\0' && std::strchr(kPunctuation, c) != nullptr) continue;
    return "ed16";
  }
  return "";
}
