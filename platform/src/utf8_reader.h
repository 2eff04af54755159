// Reading UTF-8 text one code point at a time, with the exact replacement rule of this unit's
// decoder: one U+FFFD per maximal invalid subsequence (Unicode table 3-7 for the valid forms).
// Internal to the platform library.
#pragma once

#include <cstddef>
#include <string_view>

#include "text_codec.h"

namespace platform::detail {

// The range of the second byte of a UTF-8 sequence after the given lead byte (Unicode table
// 3-7); it excludes overlong forms, surrogates and values above U+10FFFF.
struct SecondByteRange {
  unsigned char min;
  unsigned char max;
};

inline SecondByteRange SecondByteAfter(unsigned char lead) {
  if (lead == 0xE0) return {0xA0, 0xBF};
  if (lead == 0xED) return {0x80, 0x9F};
  if (lead == 0xF0) return {0x90, 0xBF};
  if (lead == 0xF4) return {0x80, 0x8F};
  return {0x80, 0xBF};
}

// The length of a well-formed sequence that the lead byte starts, or 0 for an invalid lead.
inline size_t SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// Calls put(code point) for each character of text in order; invalid sequences give
// kReplacementChar and set the report's invalid_input.
template <class Put>
void ReadUtf8(std::string_view text, ConversionReport& report, Put&& put) {
  size_t i = 0;
  while (i < text.size()) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    const size_t length = SequenceLength(lead);
    if (length == 1) {
      put(lead);
      ++i;
      continue;
    }
    // The usual Chinese character: three bytes after a lead whose second byte may be any
    // continuation byte (E0 and ED narrow theirs and take the general road).
    if (length == 3 && lead != 0xE0 && lead != 0xED && i + 2 < text.size()) {
      const unsigned char b1 = static_cast<unsigned char>(text[i + 1]);
      const unsigned char b2 = static_cast<unsigned char>(text[i + 2]);
      if ((b1 & 0xC0) == 0x80 && (b2 & 0xC0) == 0x80) {
        put((static_cast<char32_t>(lead & 0x0F) << 12) | (static_cast<char32_t>(b1 & 0x3F) << 6) |
            (b2 & 0x3F));
        i += 3;
        continue;
      }
    }
    // Take continuation bytes while they are valid; a sequence cut short is one maximal
    // invalid subsequence (the bytes taken so far), and reading resumes at the offending byte.
    size_t taken = 1;
    if (length != 0) {
      char32_t value = lead & (0xFF >> (length + 1));
      const SecondByteRange second = SecondByteAfter(lead);
      while (taken < length && i + taken < text.size()) {
        const unsigned char b = static_cast<unsigned char>(text[i + taken]);
        const bool ok =
            taken == 1 ? (b >= second.min && b <= second.max) : (b >= 0x80 && b <= 0xBF);
        if (!ok) break;
        value = (value << 6) | (b & 0x3F);
        ++taken;
      }
      if (taken == length) {
        put(value);
        i += length;
        continue;
      }
    }
    put(kReplacementChar);
    report.invalid_input = true;
    i += taken;
  }
}

}  // namespace platform::detail
