// Number pictures of the host's fixed-width fields and small text/number conversions.
//
// A field picture is "<total>D<decimals>": "7D4" is 7 digits in all, the last 4 of them implied
// decimals. FormatNumberByPicture writes a decimal number text into such a field, without point.
// Re-entrant; only FormatNumberByPicture raises.
#pragma once

#include <string>

// The number text (blanks trimmed, "%" and what follows dropped) as a digit string of the
// picture: "123.45" with "7D4" -> "1234500", "-1.5" with "7D4" -> "-015000" (the sign takes one
// of the digits), "" or "0" -> "0000000" (no sign). Surplus decimals are dropped (no rounding).
// Raises TException "<number> does not fit the picture <picture>" when the integer part, without
// leading zeros, is longer than the integer digits the picture leaves (after the sign), and
// TException "the picture <picture> is not a field of at most 15 digits" when either count of
// the picture is negative or above 15 (the width of a host amount).
std::string FormatNumberByPicture(const std::string& number, const std::string& picture);
// strtod in the "C" locale: the longest valid prefix after white space, 0 when there is none.
double TextToDouble(const std::string& text);
// "0x" or "0X" at the start: the rest read as hexadecimal ("%x"); otherwise atol: white space,
// sign, digits as far as they go; 0 when there is no number.
int TextToInt(const std::string& text);
// The signed decimal text.
std::string IntToString(int value);
