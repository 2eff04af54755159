/*
 * Converts by cutting and padding digit strings at fixed positions, so amounts stay exact; only
 * the routines that return a double leave text form. From the host, As400ToCurrency gives the
 * amount text and CurrencyToStrF groups it for display; on the way back StrToCurrency normalises
 * the text and CurrencyToAs400 builds the host form. Both routines that build a host form call
 * FitInteger before padding, because FillChar keeps the start of a text that is too long and would
 * change the value.
 */
#include "framework/text/amount_text.h"

#include <initializer_list>
#include <string_view>

#include "qvplatform/ascii.h"
#include "framework/text/code_page_text.h"
#include "framework/text/word_pairs.h"
#include "framework/types/str_util.h"
#include "framework/types/t_exception.h"
#include "framework/types/text_ops.h"

namespace {

constexpr int kHostAmountWidth = 15;
// Has to stay two below the width: the decimals are read at offset 13, and the overpunched
// character is the second of them.
constexpr int kHostAmountIntegerDigits = 13;
constexpr int kHostRateIntegerDigits = 4;
constexpr int kHostRateDecimals = 7;

// The text without its leading "0" characters, "0" when nothing is left.
std::string WithoutLeadingZeros(std::string_view digits) {
  // The view is copied into a new string, so the result stays valid after the caller's text is
  // gone.
  const size_t first = digits.find_first_not_of('0');
  return first == std::string_view::npos ? std::string("0") : std::string(digits.substr(first));
}

struct SplitNumber {
  std::string integer;
  std::string decimals;
  bool hasPoint = false;
};

// The parts before and after the first ".".
SplitNumber SplitAtPoint(std::string_view text) {
  // Just the first point splits; a later one stays in the decimals, so "1.2.3" gives "1" and
  // "2.3".
  const size_t point = text.find('.');
  if (point == std::string_view::npos) return {std::string(text), std::string(), false};
  return {std::string(text.substr(0, point)), std::string(text.substr(point + 1)), true};
}

// The integer part of a number for a fixed-width host field: leading zeros dropped when the part
// is too long for the field (they carry no value); a part that still does not fit is refused.
std::string FitInteger(const std::string& integer, int width, const std::string& original,
                       const char* form) {
  // A part that fits is returned with its leading zeros. For width 13, the 14 characters
  // "00000000001234" come back as "1234", and 14 zeros as the empty text, which the callers'
  // padding turns into zeros again.
  if (static_cast<int>(integer.size()) <= width) return integer;
  const size_t first = integer.find_first_not_of('0');
  const std::string significant = first == std::string::npos ? "" : integer.substr(first);
  if (static_cast<int>(significant.size()) > width) {
    throw TException(original + " does not fit the host " + form + " form");
  }
  return significant;
}

// The host amount filled with "0" on the left to 15 characters; a longer text gives its first 15.
std::string FilledHostAmount(const std::string& hostAmount) {
  return StrUtil::FillChar(hostAmount, kHostAmountWidth, '0', false);
}

// "yyyy" + year word + "mm" + month word ... from pieces and their word rows.
std::string DateWords(const std::string& text, const std::initializer_list<int>& rows) {
  // One width per piece, year to second, so at most six rows may be passed. The text must reach
  // the last piece used, since substr raises when its start lies past the end; the callers pass 8
  // or 14 characters.
  static constexpr int kWidths[] = {4, 2, 2, 2, 2, 2};
  std::string out;
  size_t pos = 0;
  size_t index = 0;
  for (const int row : rows) {
    out += text.substr(pos, kWidths[index]);
    out += Word(row);
    pos += kWidths[index];
    ++index;
  }
  return out;
}

}  // namespace

// The cast makes the comparison independent of whether char is signed: bytes from 0x80 up also
// count as above "I".
bool IsOverpunchNegative(char last) { return static_cast<unsigned char>(last) > 'I'; }

char RestoreOverpunch(char last) {
  if (last == '}') return '0';
  // "P" is 80, and 80 - 25 = 55 is "7". "}" is handled first because the subtraction would not
  // give "0" for it.
  if (IsOverpunchNegative(last)) return static_cast<char>(last - 25);
  return last;
}

// Inverse of RestoreOverpunch for the ten digits: "7" is 55, and 55 + 25 = 80 is "P". The argument
// is expected to be a digit.
char OverpunchNegative(char digit) { return digit == '0' ? '}' : static_cast<char>(digit + 25); }

std::string As400ToCurrency(const std::string& hostAmount) {
  std::string digits = FilledHostAmount(hostAmount);
  const char last = digits[kHostAmountWidth - 1];
  // The sign is taken from the saved character, because the next step overwrites it with a plain
  // digit.
  const std::string sign = IsOverpunchNegative(last) ? "-" : "";
  digits[kHostAmountWidth - 1] = RestoreOverpunch(last);
  return sign + WithoutLeadingZeros(std::string_view(digits).substr(0, kHostAmountIntegerDigits)) +
         "." + digits.substr(kHostAmountIntegerDigits, 2);
}

std::string As400ToCurrencyEx(const std::string& hostAmount) {
  if (hostAmount.size() == kHostAmountWidth) return As400ToCurrency(hostAmount);
  if (hostAmount.size() != 13) return "0";
  std::string digits = hostAmount;
  const char last = digits[12];
  // The same test as IsOverpunchNegative, since "J" directly follows "I". "000000012345J" becomes
  // "0000000123451" and gives "-1234.51".
  const std::string sign = static_cast<unsigned char>(last) >= 'J' ? "-" : "";
  digits[12] = RestoreOverpunch(last);
  return sign + WithoutLeadingZeros(std::string_view(digits).substr(0, 11)) + "." +
         digits.substr(11, 2);
}

// "-12.3" splits into "12" and "3", the decimals become "30", the filled text is
// "000000000001230", and the sign turns the last "0" into "}": "00000000000123}". The overpunch
// comes last so that it falls on the second decimal.
std::string CurrencyToAs400(const std::string& amount) {
  std::string_view rest = amount;
  bool negative = false;
  if (!rest.empty() && (rest.front() == '-' || rest.front() == '+')) {
    negative = rest.front() == '-';
    rest.remove_prefix(1);
  }
  const SplitNumber parts = SplitAtPoint(rest);
  const std::string integer = FitInteger(parts.integer, kHostAmountIntegerDigits, amount, "amount");
  std::string host = StrUtil::FillChar(integer + StrUtil::FillChar(parts.decimals, 2, '0', true),
                                       kHostAmountWidth, '0', false);
  if (negative) host[kHostAmountWidth - 1] = OverpunchNegative(host[kHostAmountWidth - 1]);
  return host;
}

// The overpunch sits in the decimals, so the integer digits need no restoring, and the sign is not
// reported: "00000000987654P" gives "98765". The view points into a temporary that lives until the
// return expression is finished.
std::string GetCurInteger(const std::string& hostAmount) {
  return WithoutLeadingZeros(
      std::string_view(FilledHostAmount(hostAmount)).substr(0, kHostAmountIntegerDigits));
}

std::string CurrencyToStrF(const std::string& amount) {
  // An empty amount is replaced by "0", so that front() below has a character to read.
  std::string_view rest = amount.empty() ? std::string_view("0") : std::string_view(amount);
  std::string sign;
  if (rest.front() == '-' || rest.front() == '+') {
    if (rest.front() == '-') sign = "-";
    rest.remove_prefix(1);
  }
  SplitNumber parts = SplitAtPoint(rest);
  std::string grouped;
  // Groups are taken from the right while more than three digits remain, so "123456" does not
  // start with a comma. "1234567" yields "567", then "234", and leaves "1": "1,234,567".
  while (parts.integer.size() > 3) {
    const std::string group = parts.integer.substr(parts.integer.size() - 3);
    grouped = grouped.empty() ? group : group + "," + grouped;
    parts.integer.resize(parts.integer.size() - 3);
  }
  grouped = grouped.empty() ? parts.integer : parts.integer + "," + grouped;
  return sign + grouped + "." + StrUtil::FillChar(parts.decimals, 2, '0', true);
}

std::string StrToCurrency(const std::string& typed) {
  if (typed.empty()) return "0.00";
  std::string out;
  bool started = false;
  bool point = false;
  bool minus = false;
  int decimals = 0;
  for (const char ch : typed) {
    if (ch == ',' || ch == ' ') continue;
    const bool accepted =
        platform::IsAsciiDigit(ch) || ch == '.' || (ch == '-' && !started && !minus);
    if (!accepted) throw TException(typed + " is not a valid number");
    if (!started) {
      // Zeros are skipped only until the number starts. A point also starts it, so in "0.05" the
      // zero after the point is kept.
      if (ch == '0') continue;
      if (ch == '-') {
        out += ch;
        minus = true;
        continue;
      }
      started = true;
      // The dropped or absent integer digits are replaced by one "0", so the result does not begin
      // with a point.
      if (ch == '.') out += '0';
    }
    if (ch == '.') {
      if (!point) out += ch;
      point = true;
      continue;
    }
    out += ch;
    // Stops at the second decimal, so "1.239x" gives "1.23" and the "x" is not reached by the
    // check above.
    if (point && ++decimals == 2) break;
  }
  // With no digit from 1 to 9 and no point seen, out holds at most a "-", which is discarded: "-0"
  // gives "0.00".
  if (!started) return "0.00";
  if (!point) return out + ".00";
  if (decimals == 0) return out + "00";
  if (decimals == 1) return out + "0";
  return out;
}

std::string StrFToCurrency(const std::string& display) { return StrToCurrency(display); }

// "00000000987654P" becomes "-98765.47" and then "-98,765.47".
std::string As400ToStrF(const std::string& hostAmount) {
  return CurrencyToStrF(As400ToCurrency(hostAmount));
}

double CurrencyToDouble(const std::string& amount) { return qv::text::TextToDouble(amount); }

std::string FormatINRT(const std::string& rate, bool percent) {
  return percent && !rate.empty() ? rate + "%" : rate;
}

// Without a point in the host form, the fixed widths carry the scale: "12.5" gives "0012" and
// "5000000".
std::string INRTToAs400(const std::string& rate) {
  const SplitNumber parts = SplitAtPoint(rate);
  const std::string integer = FitInteger(parts.integer, kHostRateIntegerDigits, rate, "rate");
  return StrUtil::FillChar(integer, kHostRateIntegerDigits, '0', false) +
         StrUtil::FillChar(parts.decimals, kHostRateDecimals, '0', true);
}

std::string String2BCD(const std::string& bytes) {
  std::string hex;
  hex.reserve(bytes.size() * 2);
  for (const char ch : bytes) {
    // The unsigned type keeps the shift from extending the sign of bytes from 0x80 up. The low
    // half relies on ToHexDigit using just the lower four bits of the whole byte.
    const auto byte = static_cast<unsigned char>(ch);
    hex += ToHexDigit(byte >> 4);
    hex += ToHexDigit(byte);
  }
  return hex;
}

std::string DisplayDate(const std::string& date, bool dashes) {
  if (date.size() != 8) return "";
  if (dashes) return date.substr(0, 4) + "-" + date.substr(4, 2) + "-" + date.substr(6, 2);
  return DateWords(date, {kWordYear, kWordMonth, kWordDay});
}

std::string DisplayDateTime(const std::string& dateTime, bool dashForm, bool withTime,
                            bool slashForm) {
  // Padding first gives every piece its two or four characters: "2024031509" has minutes and
  // seconds "00". dashForm is tested before slashForm and wins when both are set.
  const std::string t = StrUtil::FillChar(dateTime, 14, '0', true);
  const std::string year = t.substr(0, 4), month = t.substr(4, 2), day = t.substr(6, 2);
  const std::string hour = t.substr(8, 2), minutes = t.substr(10, 2), seconds = t.substr(12, 2);
  const std::string clock = withTime ? ":" + minutes + ":" + seconds : "";
  if (dashForm) return year + month + day + "-" + hour + clock;
  if (slashForm) return year + "/" + month + "/" + day + " " + hour + clock;
  if (withTime) {
    return DateWords(t, {kWordYear, kWordMonth, kWordDay, kWordHour, kWordMinute, kWordSecond});
  }
  return DateWords(t, {kWordYear, kWordMonth, kWordDay, kWordHour});
}

std::string Months2MHNO(int months) {
  std::string out;
  if (months >= 12) {
    out += qv::text::Int32ToText(months / 12) + Word(kWordYear);
    // The zero word joins years to remaining months, so 24 gives just "2" and the year word.
    if (months > 12 && months % 12 != 0) out += Word(kWordZero);
  }
  if (months % 12 != 0) out += qv::text::Int32ToText(months % 12) + Word(kWordMonths);
  return out;
}

namespace gdm_build {

std::string StrFToCurrency(const std::string& display) {
  // Commas go before the zeros, so that zeros behind a comma are reached too: "0,012" becomes
  // "0012" and then "12". Decimals are neither padded nor cut here.
  std::string text = StrUtil::Replace(display, ",", "");
  text = StrUtil::CutStartChar(text, '0');
  if (text.empty() || text.front() == '.') text.insert(0, "0");
  return text;
}

std::string StrFToAs400(const std::string& display) {
  // The unqualified StrFToCurrency is the one of this namespace, which does not check the
  // characters as the global one does.
  return CurrencyToAs400(StrFToCurrency(display));
}

double StrFToDouble(const std::string& display) {
  return CurrencyToDouble(StrFToCurrency(display));
}

}  // namespace gdm_build
