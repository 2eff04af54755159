/*
 * Replaces line ends in one pass over the bytes. A CR looks one byte ahead and swallows a
 * following LF, whereas LF followed by CR counts as two line ends.
 */
#include "framework/text/return_codes.h"

std::string ConvertReturnToCode(const std::string& text, const std::string& crCode,
                                const std::string& lfCode) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r') {
      out += crCode;
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;  // the pair is one line end
    } else if (c == '\n') {
      out += lfCode;
    } else {
      out += c;
    }
  }
  return out;
}

// The pair still yields the code once, not twice.
std::string ConvertReturnToCode(const std::string& text, const std::string& code) {
  return ConvertReturnToCode(text, code, code);
}
