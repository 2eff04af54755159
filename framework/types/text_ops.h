// Byte-level text routines shared by QVString and StrUtil. They work on views of 8-bit text in
// the active ANSI code page, keep no state and never consult the process locale.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qv::text {

inline constexpr size_t kNotFound = static_cast<size_t>(-1);

// First occurrence of sub in text that does not start on the second byte of a double-byte
// character, or kNotFound. Only bytes of 0x80 and above are counted as lead bytes, and the count
// runs on from one rejected occurrence to the next (a double-byte character whose second byte is
// below 0x80 counts as one single byte). The empty sub is found at 0.
size_t FindOutsideDbcs(std::string_view text, std::string_view sub);

// Every occurrence of from replaced by to, left to right, without overlap; text that to brings
// in is never searched again. An empty from leaves the text unchanged (the search could not
// advance).
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);

// Splits text at every occurrence of separator into parts (emptied first); the rest after the
// last occurrence is the last part, also when empty, so "" gives one empty part. An empty
// separator gives the whole text as the one part.
void SplitAtSeparator(const std::string& text, const std::string& separator,
                      std::vector<std::string>& parts);

// Leading and/or trailing occurrences of one byte removed (blanks for the Trim family).
std::string_view TrimByteLeft(std::string_view text, char ch);
std::string_view TrimByteRight(std::string_view text, char ch);

// The integer a text stands for, as the system reads numbers: "0x"/"0X" at the very start reads
// the rest as "%x" would (a value with the top bit set comes back negative); otherwise as atol
// with a 32-bit long (saturating at the int32 limits). Text that is no number gives 0.
int32_t TextToInt32(std::string_view text);

// The text read by strtod in the "C" locale: leading white space skipped, the longest valid
// prefix converted, 0 when there is none.
double TextToDouble(const std::string& text);

// Decimal text of a 32-bit value, a minus sign in front when negative.
std::string Int32ToText(int32_t value);

// Fixed-point text built from the digits, point position and sign that C's fcvt gives for value
// and decimals (see QVString::FromDouble).
std::string FixedFromFcvt(double value, int decimals);

// printf "%f" in the "C" locale: fixed-point with six digits after the point.
std::string DoubleToFixed6(double value);

}  // namespace qv::text
