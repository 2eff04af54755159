/*
 * Checks text values such as dates, amounts, numbers and flags, and either returns silently or
 * raises a TException whose text starts with a QVCO message id. No state is kept, so the checks
 * can run in any order. The range checks build on each other: the span check first runs the order
 * check, which converts both dates and names the end that was refused. The flag checks share one
 * comparison against a list of allowed texts.
 */
#include "framework/common/check_data.h"

#include <initializer_list>
#include <string>

#include "framework/common/common_helpers.h"
#include "framework/text/date_value.h"
#include "framework/text/validators.h"
#include "framework/types/str_util.h"
#include "framework/types/t_exception.h"

namespace {

// The date of a yyyymmdd text; a refused text raises failurePrefix followed by the refusal's
// message in the active language.
TDateTime ConvertRangeDate(const QVString& date, const char* failurePrefix) {
  try {
    return DateStrToDateTime(date);
  } catch (const TException& refusal) {
    throw TException(failurePrefix + LocalizeMessage(refusal.GetMessage(), false));
  }
}

void CheckOneOf(const QVString& value, std::initializer_list<const char*> allowed,
                const char* failure) {
  for (const char* text : allowed) {
    if (value == text) return;
  }
  throw TException(failure);
}

}  // namespace

void CheckDate(const QVString& date) {
  // Length and digits come first, so that the fixed cuts below are valid: "20240230" splits into
  // 2024, 2 and 30. "2024-1-1" also has 8 characters but fails on its dashes.
  if (date.size() != 8 || !IsAllDigit(date)) throw TException("QVCO004");
  CheckYearMonthDay(StrUtil::ToInt(date.substr(0, 4)), StrUtil::ToInt(date.substr(4, 2)),
                    StrUtil::ToInt(date.substr(6, 2)));
}

void CheckYearMonthDay(int year, int month, int day) {
  if (!IsDateA(year, month, day)) throw TException("QVCO005");
}

void CheckBranchNumber(const QVString& value) {
  // The digit test comes first, so "ABC" raises QVCO006 and "123" raises QVCO007.
  if (!IsAllDigit(value)) throw TException("QVCO006");
  if (value.size() != 2) throw TException("QVCO007");
}

void CheckAccountNumber(const QVString& value) {
  if (!IsAccount(value)) throw TException("QVCO008");
}

void CheckAmount(const QVString& value) {
  std::string rest = value;
  // Removes one sign at most; "+-5" keeps its minus and fails the digit test.
  if (!rest.empty() && (rest[0] == '+' || rest[0] == '-')) rest.erase(0, 1);
  const size_t point = rest.find('.');
  const std::string integerPart = rest.substr(0, point);
  // "12" and "12." both give an empty fraction and so get the same verdict. "1.2.3" gives the
  // fraction "2.3", which is too long.
  const std::string fractionPart = point == std::string::npos ? "" : rest.substr(point + 1);
  // Up to 13 digits before the point and 2 after it: "-1234567890123.45" just fits, while ".5"
  // fails for want of an integer part.
  if (integerPart.empty() || integerPart.size() > 13 || fractionPart.size() > 2 ||
      !IsAllDigit(integerPart) || !IsAllDigit(fractionPart)) {
    throw TException("QVCO009");
  }
}

void CheckDebitCreditFlag(const QVString& value) { CheckOneOf(value, {"", "C", "D"}, "QVCO012"); }

void CheckYesNoFlag(const QVString& value) { CheckOneOf(value, {"", "Y", "N"}, "QVCO013"); }

// Unlike the two flags above, an empty value is refused.
void CheckDateFlag(const QVString& value) { CheckOneOf(value, {"A", "B"}, "QVCO014"); }

void CheckDateOrder(const QVString& begin, const QVString& end) {
  const TDateTime first = ConvertRangeDate(begin, "QVCO015  ;");
  const TDateTime last = ConvertRangeDate(end, "QVCO016  ;");
  // Equal dates pass.
  if (first > last) throw TException("QVCO017");
}

void CheckDateSpan(const QVString& begin, const QVString& end, int days) {
  // Must run first: it reports a bad date with the id of its end, so the conversions below see
  // only accepted texts.
  CheckDateOrder(begin, end);
  const TDateTime first = DateStrToDateTime(begin);
  const TDateTime last = DateStrToDateTime(end);
  // The span counts both end days: from 20240101 with 31 days, 20240131 passes and 20240201 is
  // refused.
  if (!(first + days > last)) throw TException("QVCO018  ;" + QVString::FromInt(days));
}
