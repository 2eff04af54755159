// Amounts, rates and dates between the forms the system meets:
//
// - host amount: 15 characters, 13 integer digits and 2 decimals, zero-filled, no point; a
//   negative amount has its last digit overpunched: "}" for 0, "J" to "R" for 1 to 9;
// - amount text: optional sign, integer digits, optionally "." and decimals ("-12.30");
// - display amount: the amount text with "," between groups of three integer digits;
// - host rate: 11 digits, 4 integer and 7 decimal, no point.
//
// All are free functions over standard strings, re-entrant. A routine that turns text into a
// host form raises TException when the integer part does not fit the form, so that a cut amount
// can never reach the bank; StrToCurrency raises on a byte that is no part of a number. Every
// other routine accepts any text and gives a malformed or empty result for malformed input.
//
// The global functions are the framework's build and include the routines the store library's
// build adds. StrFToCurrency differs in the store library's build; it and the two routines built
// on it are in namespace gdm_build.
#pragma once

#include <string>

// Characters of a host amount: the longest amount the system writes.
inline constexpr int kHostAmountWidth = 15;

// The host form's overpunched sign: whether the last character marks a negative amount (a
// character above "I": "J" to "R", "}" and higher), the digit it stands for ("}" gives "0",
// other characters above "I" are lowered by 25, lower characters stay), and the character that
// writes digit d of a negative amount ("}" for "0", d + 25 otherwise).
bool IsOverpunchNegative(char last);
char RestoreOverpunch(char last);
char OverpunchNegative(char digit);

// Host amount to amount text: the text filled with "0" on the left to 15 characters (only the
// first 15 of a longer text are used), sign from the 15th, leading zeros of the 13 integer
// digits removed ("0" when none is left), ".", the 2 decimals. "00000000987654P" -> "-98765.47".
std::string As400ToCurrency(const std::string& hostAmount);
// As As400ToCurrency for 15 characters; a 13-character host amount has 11 integer digits and 2
// decimals; any other length gives "0".
std::string As400ToCurrencyEx(const std::string& hostAmount);
// Amount text to host amount: a leading "-" or "+" is taken off (a "-" overpunches the last
// digit), the decimals are padded with "0" or cut to 2 (no rounding), the whole filled with "0"
// on the left to 15 characters. Raises TException "<amount> does not fit the host amount form"
// when the integer part, without its leading zeros, has more than 13 digits.
std::string CurrencyToAs400(const std::string& amount);
// The integer part of a host amount without leading zeros ("0" when none is left).
std::string GetCurInteger(const std::string& hostAmount);

// Amount text to display amount: "-1234" -> "-1,234.00", "9876543.219" -> "9,876,543.21"
// (decimals cut, not rounded), "" -> "0.00"; the integer part is not otherwise examined.
std::string CurrencyToStrF(const std::string& amount);
// An amount as a user typed it to amount text: "," and blanks skipped, leading zeros dropped,
// at most 2 decimals kept (the rest of the text is not examined), ".00", "0" or nothing
// appended: "1,234.5" -> "1234.50", "-.5" -> "-0.50", "000" -> "0.00". A "-" counts only before
// the first digit or point. Raises TException "<text> is not a valid number" on any other byte
// and on a "-" inside the number.
std::string StrToCurrency(const std::string& typed);
// Display amount to amount text: StrToCurrency.
std::string StrFToCurrency(const std::string& display);
// CurrencyToStrF(As400ToCurrency(hostAmount)).
std::string As400ToStrF(const std::string& hostAmount);
// strtod in the "C" locale: leading white space skipped, the longest valid prefix, else 0.
double CurrencyToDouble(const std::string& amount);

// The rate text, with "%" appended when percent is true and the text is not empty.
std::string FormatINRT(const std::string& rate, bool percent);
// Rate text to host rate: integer part filled with "0" on the left to 4 digits, decimals padded
// with "0" or cut to 7: "5.25" -> "00052500000". Raises TException "<rate> does not fit the host
// rate form" when the integer part, without its leading zeros, has more than 4 digits.
std::string INRTToAs400(const std::string& rate);
// Every byte as two upper-case hexadecimal digits, high half first.
std::string String2BCD(const std::string& bytes);

// yyyymmdd as "yyyy-mm-dd" (dashes) or yyyy年mm月dd日 in the active code page's forms; the empty
// text unless the text has exactly 8 characters (which are not examined).
std::string DisplayDate(const std::string& date, bool dashes);
// yyyymmddhhmmss (filled with "0" on the right or cut to 14) as "yyyymmdd-hh[:mi:ss]"
// (dashForm), else "yyyy/mm/dd hh[:mi:ss]" (slashForm), else yyyy年mm月dd日hh时[mi分ss秒].
std::string DisplayDateTime(const std::string& dateTime, bool dashForm, bool withTime,
                            bool slashForm);
// A number of months as years and months: 18 -> 1年零6个月, 12 -> 1年, 6 -> 6个月, 0 -> "".
std::string Months2MHNO(int months);

namespace gdm_build {

// Every "," removed, then the leading "0" characters; "0" put in front when nothing is left or
// the text begins with ".": "1,234.50" -> "1234.50", "000" -> "0".
std::string StrFToCurrency(const std::string& display);
// CurrencyToAs400(gdm_build::StrFToCurrency(display)); raises as CurrencyToAs400.
std::string StrFToAs400(const std::string& display);
// CurrencyToDouble(gdm_build::StrFToCurrency(display)).
double StrFToDouble(const std::string& display);

}  // namespace gdm_build
