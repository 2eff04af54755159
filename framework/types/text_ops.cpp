#include "framework/types/text_ops.h"

#include <locale.h>
#include <stdlib.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <vector>

#include "qvplatform/ascii.h"

namespace qv::text {

size_t FindOutsideDbcs(std::string_view text, std::string_view sub) {
  size_t candidate = kNotFound;  // "-1": the first search starts at 0
  size_t scan = 0;
  size_t highBytes = 0;  // never reset between occurrences
  for (;;) {
    const size_t occurrence = text.find(sub, candidate + 1);
    if (occurrence == std::string_view::npos) return kNotFound;
    for (size_t i = scan; i < occurrence; ++i) {
      if (platform::IsHighByte(text[i])) ++highBytes;
    }
    if (highBytes % 2 == 0) return occurrence;
    // Odd: the occurrence starts on the second byte of a double-byte character.
    scan = occurrence;
    candidate = occurrence;
  }
}

void SplitAtSeparator(const std::string& text, const std::string& separator,
                      std::vector<std::string>& parts) {
  parts.clear();
  if (separator.empty()) {  // nothing to cut at: the whole text is the one part
    parts.push_back(text);
    return;
  }
  size_t start = 0;
  for (size_t found = text.find(separator); found != std::string::npos;
       found = text.find(separator, start)) {
    parts.push_back(text.substr(start, found - start));
    start = found + separator.size();
  }
  parts.push_back(text.substr(start));
}

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
  if (from.empty()) return std::string(text);
  std::string out;
  out.reserve(text.size());
  size_t pos = 0;
  for (;;) {
    const size_t hit = text.find(from, pos);
    if (hit == std::string_view::npos) {
      out.append(text.substr(pos));
      return out;
    }
    out.append(text.substr(pos, hit - pos));
    out.append(to);
    pos = hit + from.size();
  }
}

std::string_view TrimByteLeft(std::string_view text, char ch) {
  size_t i = 0;
  while (i < text.size() && text[i] == ch) ++i;
  return text.substr(i);
}

std::string_view TrimByteRight(std::string_view text, char ch) {
  size_t n = text.size();
  while (n > 0 && text[n - 1] == ch) --n;
  return text.substr(0, n);
}

namespace {

int HexDigitValue(char c) {
  if (platform::IsAsciiDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Moves i over leading white space and an optional sign, as the C number readers do; true for
// a minus sign.
bool SkipSpaceAndSign(std::string_view s, size_t& i) {
  while (i < s.size() && platform::IsAsciiSpace(s[i])) ++i;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) return s[i++] == '-';
  return false;
}

// sscanf "%x" into a 32-bit unsigned: white space, an optional sign, an optional 0x prefix, then
// hexadecimal digits as far as they go; the value keeps its low 32 bits.
uint32_t ScanHex(std::string_view s) {
  size_t i = 0;
  const bool negative = SkipSpaceAndSign(s, i);
  if (i + 2 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X') &&
      HexDigitValue(s[i + 2]) >= 0) {
    i += 2;
  }
  uint32_t value = 0;
  for (; i < s.size(); ++i) {
    const int d = HexDigitValue(s[i]);
    if (d < 0) break;
    value = value * 16u + static_cast<uint32_t>(d);
  }
  return negative ? 0u - value : value;
}

// atol with a 32-bit long: white space, an optional sign, decimal digits as far as they go.
int32_t ScanDecimal(std::string_view s) {
  size_t i = 0;
  const bool negative = SkipSpaceAndSign(s, i);
  int64_t value = 0;
  const int64_t limit = negative ? -static_cast<int64_t>(INT32_MIN) : INT32_MAX;
  for (; i < s.size() && platform::IsAsciiDigit(s[i]); ++i) {
    value = std::min<int64_t>(value * 10 + (s[i] - '0'), limit);
  }
  return static_cast<int32_t>(negative ? -value : value);
}

locale_t CLocale() {
  static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return c;
}

std::string NonFiniteText(double value) {
  if (std::isnan(value)) return "nan";
  return value < 0 ? "-inf" : "inf";
}

}  // namespace

int32_t TextToInt32(std::string_view text) {
  if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    return static_cast<int32_t>(ScanHex(text.substr(2)));
  }
  return ScanDecimal(text);
}

double TextToDouble(const std::string& text) { return strtod_l(text.c_str(), nullptr, CLocale()); }

std::string Int32ToText(int32_t value) {
  char buf[16];
  const auto r = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, r.ptr);
}

std::string FixedFromFcvt(double value, int decimals) {
  if (!std::isfinite(value)) return NonFiniteText(value);
  // A double has at most 309 integer digits and 1074 binary fraction places; beyond that fcvt
  // only pads zeros, which the clamp keeps the buffer from having to hold.
  decimals = std::clamp(decimals, -340, 1100);
  std::vector<char> digits(static_cast<size_t>(std::max(decimals, 0)) + 360);
  int point = 0;
  int sign = 0;
  if (fcvt_r(value, decimals, &point, &sign, digits.data(), digits.size()) != 0) return {};
  const std::string_view d(digits.data());
  std::string out;
  if (point > 0) {
    if (sign) out += '-';
    const size_t p = std::min(static_cast<size_t>(point), d.size());
    out.append(d.substr(0, p));
    out += '.';
    out.append(d.substr(p));
    return out;
  }
  out = sign ? "-0." : "0.";
  out.append(static_cast<size_t>(-point), '0');
  out.append(d);
  return out;
}

std::string DoubleToFixed6(double value) {
  if (!std::isfinite(value)) return NonFiniteText(value);
  std::string out(330, '\0');
  const auto r =
      std::to_chars(out.data(), out.data() + out.size(), value, std::chars_format::fixed, 6);
  out.resize(static_cast<size_t>(r.ptr - out.data()));
  return out;
}

}  // namespace qv::text
