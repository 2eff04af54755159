// UTF-8 and UTF-16 by hand: the replacement of invalid sequences must follow one exact rule
// (one U+FFFD per maximal invalid subsequence), which iconv cannot tell.
#include "text_codec.h"

namespace platform::detail {
namespace {

bool IsSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }
bool IsHighSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

char32_t CombineSurrogates(char32_t high, char32_t low) {
  return 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00);
}

// The range of the second byte of a UTF-8 sequence after the given lead byte (Unicode table
// 3-7); it excludes overlong forms, surrogates and values above U+10FFFF.
struct SecondByteRange {
  unsigned char min;
  unsigned char max;
};

SecondByteRange SecondByteAfter(unsigned char lead) {
  if (lead == 0xE0) return {0xA0, 0xBF};
  if (lead == 0xED) return {0x80, 0x9F};
  if (lead == 0xF0) return {0x90, 0xBF};
  if (lead == 0xF4) return {0x80, 0x8F};
  return {0x80, 0xBF};
}

// The length of a well-formed sequence that the lead byte starts, or 0 for an invalid lead.
size_t SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

void AppendUtf16(char32_t c, std::u16string& out) {
  if (c >= 0x10000) {
    c -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
  } else {
    out.push_back(static_cast<char16_t>(c));
  }
}

}  // namespace

std::u32string DecodeUtf8(std::string_view text, ConversionReport& report) {
  std::u32string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    const size_t length = SequenceLength(lead);
    if (length == 1) {
      out.push_back(lead);
      ++i;
      continue;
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
        out.push_back(value);
        i += length;
        continue;
      }
    }
    out.push_back(kReplacementChar);
    report.invalid_input = true;
    i += taken;
  }
  return out;
}

std::u32string DecodeUtf16(std::u16string_view units, ConversionReport& report) {
  std::u32string out;
  out.reserve(units.size());
  for (size_t i = 0; i < units.size(); ++i) {
    const char32_t unit = units[i];
    if (!IsSurrogate(unit)) {
      out.push_back(unit);
    } else if (IsHighSurrogate(unit) && i + 1 < units.size() && IsLowSurrogate(units[i + 1])) {
      out.push_back(CombineSurrogates(unit, units[i + 1]));
      ++i;
    } else {
      out.push_back(kReplacementChar);
      report.invalid_input = true;
    }
  }
  return out;
}

std::u32string DecodeUtf16LeBytes(std::string_view bytes, ConversionReport& report) {
  std::u16string units;
  units.reserve(bytes.size() / 2);
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    units.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                          (static_cast<unsigned char>(bytes[i + 1]) << 8)));
  }
  std::u32string out = DecodeUtf16(units, report);
  if (bytes.size() % 2 != 0) {
    out.push_back(kReplacementChar);
    report.invalid_input = true;
  }
  return out;
}

std::string EncodeUtf8(std::u32string_view code_points) {
  std::string out;
  out.reserve(code_points.size());
  for (char32_t c : code_points) {
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

std::u16string EncodeUtf16(std::u32string_view code_points) {
  std::u16string out;
  out.reserve(code_points.size());
  for (char32_t c : code_points) AppendUtf16(c, out);
  return out;
}

std::string EncodeUtf16LeBytes(std::u32string_view code_points) {
  const std::u16string units = EncodeUtf16(code_points);
  std::string out;
  out.reserve(units.size() * 2);
  for (char16_t unit : units) {
    out.push_back(static_cast<char>(unit & 0xFF));
    out.push_back(static_cast<char>(unit >> 8));
  }
  return out;
}

}  // namespace platform::detail
