/*
 * Turns calendar dates into day counts with integer arithmetic, converting to floating point at
 * the end; the text entry point checks the form first, then the date.
 */
#include "framework/text/date_value.h"

#include <cstdint>

#include "framework/text/validators.h"
#include "framework/types/str_util.h"
#include "framework/types/t_exception.h"

namespace {

// Days from 1970-01-01 to a Gregorian date (the era-based algorithm, exact for every year of the
// range and without floating point).
int64_t DaysFromCivil(int64_t year, int64_t month, int64_t day) {
  // Counts years from March, so that a leap day is the last day of its year and needs no special
  // case: 29 February gives dayOfYear 365.
  year -= month <= 2 ? 1 : 0;
  const int64_t era = (year >= 0 ? year : year - 399) / 400;
  const int64_t yearOfEra = year - era * 400;
  const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

bool AllDigits8(const std::string& text) {
  if (text.size() != 8) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

}  // namespace

bool TryEncodeDate(int year, int month, int day, TDateTime& out) {
  if (!IsDateA(year, month, day)) return false;
  // Comes to -25569, computed on first use, so 1970-01-01 encodes as 25569.
  static const int64_t kDayZero = DaysFromCivil(1899, 12, 30);
  out = static_cast<TDateTime>(DaysFromCivil(year, month, day) - kDayZero);
  return true;
}

TDateTime DateStrToDateTime(const std::string& text) {
  // Must precede the slicing: it ensures that all three substrings exist and hold only digits.
  if (!AllDigits8(text)) throw TException("QVMF100");
  const int year = StrUtil::ToInt(text.substr(0, 4));
  const int month = StrUtil::ToInt(text.substr(4, 2));
  const int day = StrUtil::ToInt(text.substr(6, 2));
  TDateTime value = 0;
  if (!TryEncodeDate(year, month, day, value)) throw TException("QVMF101  ;" + text);
  return value;
}
