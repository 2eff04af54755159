// UTF-8 and UTF-16 by hand: the replacement of invalid sequences must follow one exact rule
// (one U+FFFD per maximal invalid subsequence), which iconv cannot tell.
#include "text_codec.h"
#include "utf8_reader.h"

namespace platform::detail {
namespace {

bool IsSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }
bool IsHighSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Each half carries 10 bits above 0x10000: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600. The
// caller must have checked both halves, or the subtractions wrap.
char32_t CombineSurrogates(char32_t high, char32_t low) {
  return 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00);
}

// The inverse of CombineSurrogates: U+1F600 less 0x10000 is 0xF600, whose upper bits 0x3D and
// lower bits 0x200 give D83D DE00.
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
  // An upper bound, since each code point or replacement consumes at least one byte.
  out.reserve(text.size());
  ReadUtf8(text, report, [&out](char32_t c) { out.push_back(c); });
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
      // Only the unpaired unit is consumed, so the next one is judged on its own: D83D 0041 gives
      // U+FFFD and then "A".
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
    // The bytes go through unsigned char because a signed char of 0x80 or more would extend its
    // sign over the other half. The bytes 3D D8 give the unit D83D.
    units.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                          (static_cast<unsigned char>(bytes[i + 1]) << 8)));
  }
  std::u32string out = DecodeUtf16(units, report);
  // The odd last byte gets its own replacement after the whole units are decoded, so 3D D8 41 ends
  // in two: one for the lone surrogate, one for the 41.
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
      // For example U+5FD7 splits into 5, 3F and 17 (hexadecimal) and becomes E5 BF 97.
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

// Writes the low byte of each unit first and adds no byte order mark; a code point from U+10000 up
// takes four bytes.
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
