#include "framework/text/amount_words.h"

#include <array>
#include <cstdint>
#include <string_view>

#include "qvplatform/ascii.h"
#include "qvplatform/literal_text.h"
#include "framework/text/amount_text.h"
#include "framework/text/validators.h"
#include "framework/text/word_pairs.h"
#include "framework/types/str_util.h"
#include "framework/types/system_helpers.h"
#include "framework/types/t_exception.h"
#include "framework/types/text_ops.h"

namespace {

// ---- Chinese numerals ----------------------------------------------------------------------

// The unit words of a currency (rows of the word-pair table; -1 for none).
struct CurrencyUnits {
  int major;
  int tenths;
  int hundredths;
};

struct CurrencyRow {
  std::string_view code;
  CurrencyUnits units;
};

constexpr CurrencyUnits kYuanUnits{kWordYuan, kWordJiao, kWordFen};
constexpr std::array<CurrencyRow, 8> kCurrencies{{
    {"10", kYuanUnits},
    {"", kYuanUnits},
    {"35", {kWordEuro, -1, kWordFen}},
    {"43", {kWordPound, -1, kWordPence}},
    {"65", {kWordYuan, -1, -1}},
    {"85", {kWordKrona, -1, kWordOre}},
    {"88", {kWordKrona, -1, kWordOre}},
    {"87", {kWordFranc, -1, kWordFen}},
}};
constexpr CurrencyUnits kOtherCurrencyUnits{kWordYuan, -1, kWordFen};

CurrencyUnits UnitsOf(const std::string& code) {
  for (const CurrencyRow& row : kCurrencies) {
    if (row.code == code) return row.units;
  }
  return kOtherCurrencyUnits;
}

// 十, 百, 千 (plain) or 拾, 佰, 仟 (capital) for the place within a group of four (1 to 3).
const std::string& PlaceWord(int placeInGroup, bool capital) {
  return Word(kWordTenCapital + 2 * (placeInGroup - 1) + (capital ? 0 : 1));
}

uint64_t Power10(int exponent) {
  uint64_t power = 1;
  while (exponent-- > 0) power *= 10;
  return power;
}

// The integer value of the digits; a byte that is no digit counts as 0.
uint64_t ValueOf(std::string_view digits) {
  uint64_t value = 0;
  for (const char ch : digits) value = value * 10 + (platform::IsAsciiDigit(ch) ? ch - '0' : 0);
  return value;
}

// The words of an integer written as digits (at most 13, most significant first), without a
// unit after the units digit. Built from the right, each place putting its words in front:
// - a digit other than "0" gives its word and the word of its place;
// - a "0" inside a group gives 零 when the digit to its right is not "0" and the value reaches
//   past this place;
// - the ten-thousands place gives 万 when its group (places 4 to 7) holds a digit, followed by
//   零 when the thousands digit is not "0"; when its group is all zero but a higher group holds a
//   digit, it gives 零 before a non-zero thousands digit (一亿零一千);
// - the hundred-millions place gives 亿 when a higher place holds a digit, and 零 after it when
//   the ten-millions digit is not "0";
// - place 12 is ten thousand hundred-millions (万).
std::string IntegerWords(std::string_view digits, bool capital) {
  const uint64_t value = ValueOf(digits);
  const int count = static_cast<int>(digits.size());
  const auto digitAt = [&](int place) { return place < count ? digits[count - 1 - place] : '0'; };
  std::string words;
  for (int place = 0; place < count; ++place) {
    const char digit = digitAt(place);
    const std::string digitWord = digit == '0' ? "" : Change_to_Ucase(digit, capital);
    std::string piece;
    if (place == 0) {
      piece = digitWord;
    } else if (place == 4 || place == 12) {
      if (digit != '0') {
        piece = digitWord + Word(kWordTenThousand);
      } else if (place == 4) {
        const bool groupHasDigit = ValueOf(digits.substr(0, count - 5)) % 1000 != 0;
        if (groupHasDigit) {
          piece = Word(digitAt(3) != '0' ? kWordTenThousandZero : kWordTenThousand);
        } else if (value >= Power10(8) && digitAt(3) != '0') {
          piece = Word(kWordZero);
        }
      }
    } else if (place == 8) {
      if (digit != '0') {
        piece = digitWord + Word(kWordHundredMillion);
      } else if (value >= Power10(9)) {
        piece = Word(digitAt(7) != '0' ? kWordHundredMillionZero : kWordHundredMillion);
      }
    } else if (digit != '0') {
      piece = digitWord + PlaceWord(place % 4, capital);
    } else if (digitAt(place - 1) != '0' && value > Power10(place)) {
      piece = Word(kWordZero);
    }
    words.insert(0, piece);
  }
  return words;
}

// The words of the two decimals of a host amount, empty when they give none.
std::string DecimalWords(char tenths, char hundredths, bool hasInteger,
                         const CurrencyUnits& units) {
  if (units.hundredths < 0) return "";
  std::string hundredthsWords;
  if (hundredths != '0')
    hundredthsWords = Change_to_Ucase(hundredths, true) + Word(units.hundredths);
  if (tenths == '0') {
    if (hundredths != '0' && hasInteger) return Word(kWordZero) + hundredthsWords;
    return hundredthsWords;
  }
  if (units.tenths >= 0)
    return Change_to_Ucase(tenths, true) + Word(units.tenths) + hundredthsWords;
  return Change_to_Ucase(tenths, true) + Word(kWordTenCapital) +
         (hundredthsWords.empty() ? Word(units.hundredths) : hundredthsWords);
}

const std::string& MinusWord() {
  return IsSystemBig5() ? platform::Cp950(u8"負") : platform::Cp936(u8"负");
}

// ---- English words -------------------------------------------------------------------------

constexpr std::array<std::string_view, 20> kEnglishUnits{
    "",         "ONE",     "TWO",     "THREE",     "FOUR",     "FIVE",    "SIX",
    "SEVEN",    "EIGHT",   "NINE",    "TEN",       "ELEVEN",   "TWELVE",  "THIRTEEN",
    "FOURTEEN", "FIFTEEN", "SIXTEEN", "SEVENTEEN", "EIGHTEEN", "NINETEEN"};
constexpr std::array<std::string_view, 10> kEnglishTens{
    "", "", "TWENTY", "THIRTY", "FORTY", "FIFTY", "SIXTY", "SEVENTY", "EIGHTY", "NINETY"};
constexpr std::array<std::string_view, 5> kEnglishScales{"", "THOUSAND", "MILLION", "BILLION",
                                                         "TRILLION"};

// The words of a group of three digits (value 1 to 999), each word followed by a blank.
std::string EnglishGroup(int value) {
  std::string words;
  if (value >= 100) words += std::string(kEnglishUnits[value / 100]) + " HUNDRED ";
  const int lastTwo = value % 100;
  if (lastTwo >= 20) {
    words += std::string(kEnglishTens[lastTwo / 10]) + " ";
    if (lastTwo % 10 != 0) words += std::string(kEnglishUnits[lastTwo % 10]) + " ";
  } else if (lastTwo > 0) {
    words += std::string(kEnglishUnits[lastTwo]) + " ";
  }
  return words;
}

std::string TrimTrailingBlanks(std::string text) {
  return std::string(qv::text::TrimByteRight(text, ' '));
}

}  // namespace

std::string Change_to_Ucase(char ch, bool capital) {
  if (ch == '0') return Word(kWordZero);
  if (ch >= '1' && ch <= '9') return DigitWord(ch - '0', capital);
  return "";
}

std::string IntToUpcase(const int& value) {
  if (value == 0) return Word(kWordZero);
  const std::string digits = qv::text::Int32ToText(value);
  if (value < 0) return MinusWord() + IntegerWords(std::string_view(digits).substr(1), false);
  return IntegerWords(digits, false);
}

std::string As400ToUpcase(const std::string& hostAmount, const std::string& currencyCode) {
  const CurrencyUnits units = UnitsOf(currencyCode);
  std::string digits = StrUtil::FillChar(hostAmount, 15, '0', false);
  digits[14] = RestoreOverpunch(digits[14]);
  const std::string_view integer = std::string_view(digits).substr(0, 13);
  const bool hasInteger = ValueOf(integer) >= 1;

  std::string decimals = DecimalWords(digits[13], digits[14], hasInteger, units);
  std::string words = IntegerWords(integer, true);
  if (hasInteger) words += Word(units.major);
  if (words.empty() && decimals.empty())
    return Word(kWordZero) + Word(units.major) + Word(kWordWhole);
  return words + (decimals.empty() ? Word(kWordWhole) : decimals);
}

std::string StrToUpcase(const std::string& amount, const std::string& currencyCode) {
  try {
    return As400ToUpcase(CurrencyToAs400(amount), currencyCode);
  } catch (const TException&) {
    return "";
  }
}

std::string DateToUpcase(const std::string& date) {
  if (date.size() != 8 || !IsDate(date)) return date;
  std::string words;
  for (int i = 0; i < 4; ++i) words += Change_to_Ucase(date[i], true);
  words += Word(kWordYear);
  if (date[4] == '1') words += Word(kWordTenCapital);
  if (date[5] != '0') words += Change_to_Ucase(date[5], true);
  words += Word(kWordMonth);
  if (date[6] == '2' || date[6] == '3') words += Change_to_Ucase(date[6], true);
  if (date[6] != '0') words += Word(kWordTenCapital);
  if (date[7] != '0') words += Change_to_Ucase(date[7], true);
  words += Word(kWordDay);
  return words;
}

std::string StrToEngUpcase(const std::string& amount) {
  if (amount.empty() || !IsCurrency(amount)) return "";
  std::string_view rest = amount;
  std::string sign;
  if (rest.front() == '-' || rest.front() == '+') {
    if (rest.front() == '-') sign = "MINUS ";
    rest.remove_prefix(1);
  }
  const size_t point = rest.find('.');
  const std::string_view integer = rest.substr(0, point);
  std::string cents =
      (point == std::string_view::npos ? std::string() : std::string(rest.substr(point + 1))) +
      "00";
  cents.resize(2);

  std::string words;
  int group = 0;
  for (size_t end = integer.size(); end > 0; end = end >= 3 ? end - 3 : 0, ++group) {
    const size_t start = end >= 3 ? end - 3 : 0;
    const int value = static_cast<int>(ValueOf(integer.substr(start, end - start)));
    if (value != 0) {
      words.insert(0, EnglishGroup(value) + std::string(kEnglishScales[group]) + " ");
    }
  }
  words = TrimTrailingBlanks(words);

  if (cents != "00") {
    const std::string number = cents[0] == '0' ? cents.substr(1) : cents;
    words += (words.empty() ? "" : " AND ") + number + "/100 ONLY";
  } else if (!words.empty()) {
    words += " ONLY";
  }
  words = TrimTrailingBlanks(words);
  return words.empty() ? "" : sign + words;
}
