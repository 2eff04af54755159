/*
 * Judges the field values of one record against a list of check items and stops at the first
 * failure with its message text. ApplyValueChecks finds each item's type in a constant table and
 * calls the check with a CheckItem, through which it reads its parameters and the fields they
 * name. The wrappers WhenValueGiven and WhenBothGiven let blank values pass, so presence has to be
 * demanded elsewhere, such as by the not-null list. The functions after the table do the comparing
 * and know nothing of items. Amounts are compared as scaled integers, number ranges as doubles.
 */
#include "sdk/engine/value_checks.h"

#include <charconv>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <string>

#include "framework/common/check_data.h"
#include "sdk/engine/default_values.h"
#include "sdk/engine/transform_steps.h"
#include "framework/text/validators.h"
#include "framework/types/container_codec.h"
#include "framework/types/t_exception.h"

namespace {

// Amounts are held as value times 10000, so 1.5 becomes 15000.
constexpr int kAmountDecimals = 4;

bool IsBlank(const QVString& value) { return value.Trim().empty(); }

// One check item as its check sees it.
struct CheckItem {
  const EngineEnvironment& environment;
  QVProperty& record;
  const DefinitionItems& attributes;

  const std::string& Param(int n) const {
    // The first entry only fills index 0, so that n matches the parameter's number; n must be 1 to
    // 3.
    static const char* const kNames[] = {"", "PARAM1", "PARAM2", "PARAM3"};
    return ItemValue(attributes, kNames[n]);
  }
  // The value of the field that parameter n names.
  QVString& Value(int n) const { return record[Param(n)]; }
  // Returns false in every case, so a check can be written as test || FailInvalid(error), which
  // sets the error only when the test fails.
  bool FailInvalid(QVString& error) const {
    error = "SDKN002  ;" + Param(1);
    return false;
  }
};

// A check's verdict; it sets error when it fails.
using Check = std::function<bool(const CheckItem&, QVString& error)>;

// A check of PARAM1's value that runs only when the value is not blank.
Check WhenValueGiven(
    std::function<bool(const CheckItem&, const QVString& value, QVString&)> check) {
  return [check](const CheckItem& item, QVString& error) {
    // A copy of the untrimmed text: blanks are ignored for the question whether a value is given,
    // but the check still receives them.
    const QVString value = item.Value(1);
    return IsBlank(value) || check(item, value, error);
  };
}

// A check of a plain test of the value, failing with a fixed text.
Check ValueTest(std::function<bool(const std::string&)> test, const char* failure) {
  return WhenValueGiven([test, failure](const CheckItem&, const QVString& value, QVString& error) {
    if (test(value)) return true;
    error = failure;
    return false;
  });
}

bool CheckCondition(const CheckItem& item, QVString& error) {
  QVString failure;
  // The sense is reversed: a condition that holds is the failure, reported with the text in
  // PARAM2. A false result passes only when no failure text came back; otherwise the evaluation's
  // own error is reported.
  if (EvaluateCondition(item.environment, item.record, item.Param(1), failure)) {
    error = item.Param(2);
    return false;
  }
  if (failure.empty()) return true;
  error = failure;
  return false;
}

bool CheckMode(const CheckItem& item, QVString& error) {
  // PARAM1 is a business code here, not a field name. The copy is needed because CheckBusinessMode
  // may fill in the code.
  QVString businessCode = item.Param(1);
  return CheckBusinessMode(item.environment, item.record, businessCode, error);
}

// A check of two fields, PARAM1 and PARAM2, that runs only when both are not blank.
Check WhenBothGiven(
    std::function<bool(const CheckItem&, const QVString&, const QVString&, QVString&)> check) {
  return [check](const CheckItem& item, QVString& error) {
    const QVString first = item.Value(1);
    const QVString second = item.Value(2);
    return IsBlank(first) || IsBlank(second) || check(item, first, second, error);
  };
}

const std::map<std::string, Check>& Checks() {
  static const std::map<std::string, Check> checks = {
      {"PARAM_CHECK",
       WhenValueGiven([](const CheckItem& item, const QVString& value, QVString& error) {
         return HasParamKey(item.environment, value, item.Param(2), item.Param(3)) ||
                item.FailInvalid(error);
       })},
      {"VALUE_CHECK",
       WhenValueGiven([](const CheckItem& item, const QVString& value, QVString& error) {
         // PARAM2 holds the allowed values separated by " ;". They are compared exactly, so a
         // value with surrounding blanks does not match its trimmed form.
         CodecStringList pieces;
         StringToVector(item.Param(2), " ;", pieces);
         QVStringVector allowed(pieces.begin(), pieces.end());
         return IsValueInList(value, allowed) || item.FailInvalid(error);
       })},
      {"DATE_COMPARE", WhenBothGiven([](const CheckItem& item, const QVString& begin,
                                        const QVString& end, QVString& error) {
         return CompareDates(begin, end, item.Param(3), error);
       })},
      {"AMOUNT_COMPARE", WhenBothGiven([](const CheckItem& item, const QVString& first,
                                          const QVString& second, QVString& error) {
         // The field names go along with the values so that an unreadable amount can be reported
         // by its field.
         return CompareAmounts(item.Param(1), first, item.Param(2), second, error);
       })},
      {"BUSMOD_CHECK", CheckMode},
      {"EPTDAT_CHECK",
       WhenValueGiven([](const CheckItem& item, const QVString& value, QVString& error) {
         return CheckExpectDate(item.environment, value, error);
       })},
      {"EMAIL_CHECK", ValueTest(IsEmail, "SDK0065")},
      {"PHONE_CHECK", ValueTest(IsTelphone, "SDK0066")},
      {"IF_CHECK", CheckCondition},
      {"DIGIT_CHECK",
       WhenValueGiven([](const CheckItem& item, const QVString& value, QVString& error) {
         return CheckNumberRange(value.Trim(), item.Param(2), item.Param(3)) ||
                item.FailInvalid(error);
       })},
  };
  return checks;
}

// A whole number with an optional sign, blanks around allowed; false when the text is none or
// does not fit 32 bits.
bool ParseWholeNumber(const QVString& text, int& value) {
  const QVString trimmed = text.Trim();
  const char* first = trimmed.data();
  const char* last = first + trimmed.size();
  // from_chars accepts a minus sign but no plus sign, so a leading plus is skipped by hand.
  if (first != last && *first == '+') ++first;
  const auto [end, error] = std::from_chars(first, last, value);
  // The end test refuses trailing text: "12a" parses as 12 but stops before the "a". A number
  // beyond the range of int comes back as an error code.
  return first != last && error == std::errc() && end == last;
}

bool AddDigit(int64_t& value, int digit) {
  // Tested before multiplying, since signed overflow is undefined. For the largest value,
  // 9223372036854775807, the last digit 7 still passes, while 8 in its place is refused.
  if (value > (std::numeric_limits<int64_t>::max() - digit) / 10) return false;
  value = value * 10 + digit;
  return true;
}

// An amount as a signed count of ten-thousandths, rounded half away from zero at the fifth
// decimal; false when the text is no number or does not fit 64 bits.
bool ParseFixedAmount(const QVString& text, int64_t& amount) {
  // Digits gather in one integer without the point. "12.34565" collects 123456, the fifth decimal
  // 5 sets roundUp, and the result is 123457.
  const QVString trimmed = text.Trim();
  size_t at = 0;
  const bool negative = !trimmed.empty() && trimmed[0] == '-';
  if (!trimmed.empty() && (trimmed[0] == '-' || trimmed[0] == '+')) at = 1;
  int64_t value = 0;
  int decimals = -1;  // -1 before the point
  bool digits = false;
  bool roundUp = false;
  for (; at < trimmed.size(); ++at) {
    const char ch = trimmed[at];
    // Only the first point is taken here; a second one falls through to the digit test and is
    // refused.
    if (ch == '.' && decimals < 0) {
      decimals = 0;
      continue;
    }
    if (ch < '0' || ch > '9') return false;
    digits = true;
    if (decimals >= kAmountDecimals) {
      // Only the fifth decimal decides the rounding. The increment moves the count past it, so
      // later digits are tested for being digits but change nothing.
      if (decimals++ == kAmountDecimals) roundUp = ch >= '5';
      continue;
    }
    if (!AddDigit(value, ch - '0')) return false;
    if (decimals >= 0) ++decimals;
  }
  // Refuses empty text, a lone sign and a lone point, while ".5" and "5." are accepted.
  if (!digits) return false;
  // Fills up the missing decimals: "12.5" arrives as 125 with one decimal and gets three zeros,
  // giving 125000.
  for (int d = decimals < 0 ? 0 : decimals; d < kAmountDecimals; ++d) {
    if (!AddDigit(value, 0)) return false;
  }
  if (roundUp) {
    if (value == std::numeric_limits<int64_t>::max()) return false;
    ++value;
  }
  // The sign is applied after rounding, so halves move away from zero: "-0.00005" becomes -1. The
  // value is not negative before this, so negating it cannot overflow.
  amount = negative ? -value : value;
  return true;
}

}  // namespace

bool ApplyValueChecks(const EngineEnvironment& environment, QVProperty& record,
                      const DefinitionItemList& checks, bool beforeTransform, QVString& error) {
  for (const DefinitionItems& attributes : checks) {
    // The early pass runs only the items marked "Y"; the other pass runs the whole list, including
    // the marked items again.
    if (beforeTransform && ItemValue(attributes, "CHECK_BEFORE_TRANSFORM") != "Y") continue;
    const auto check = Checks().find(ItemValue(attributes, "CHECK_TYPE"));
    // An unknown check type is skipped and does not fail the record.
    if (check == Checks().end()) continue;
    // A separate text, so the caller's error changes only when a check fails.
    QVString failure;
    if (!check->second(CheckItem{environment, record, attributes}, failure)) {
      error = failure;
      return false;
    }
  }
  return true;
}

bool HasParamKey(const EngineEnvironment& environment, const QVString& key, const QVString& section,
                 const QVString& table) {
  // Only these two tables can be checked; any other table name gives false, which PARAM_CHECK
  // reports as an invalid field.
  if (table == "NEWHOSTPARAM") return !environment.NewHostParamByKey(section, key).empty();
  if (table == "SYSPARAM") return !environment.SysParamByKey(section, key).empty();
  return false;
}

bool IsValueInList(const QVString& value, const QVStringVector& list) {
  for (const QVString& element : list) {
    if (element == value) return true;
  }
  return false;
}

bool CompareDates(const QVString& begin, const QVString& end, const QVString& days,
                  QVString& error) {
  try {
    // Without a day count only the order of the dates is checked. A count made of blanks is not
    // empty, so it is parsed and refused with "SDKN031".
    if (days.empty()) {
      CheckDateOrder(begin, end);
    } else {
      int count = 0;
      if (!ParseWholeNumber(days, count)) {
        error = "SDKN031  ;" + days;
        return false;
      }
      CheckDateSpan(begin, end, count);
    }
    return true;
  } catch (const TException& e) {
    // The date helpers report a violation by raising, which becomes a false result with their
    // message here.
    error = e.GetMessage();
    return false;
  }
}

bool CompareAmounts(const QVString& firstName, const QVString& first, const QVString& secondName,
                    const QVString& second, QVString& error) {
  int64_t firstAmount = 0;
  int64_t secondAmount = 0;
  if (!ParseFixedAmount(first, firstAmount)) {
    error = "SDKN002  ;" + firstName;
    return false;
  }
  if (!ParseFixedAmount(second, secondAmount)) {
    error = "SDKN002  ;" + secondName;
    return false;
  }
  // Equal amounts pass, and equality is judged after rounding: 1.00004 against 1 compares 10000
  // with 10000.
  if (firstAmount <= secondAmount) return true;
  error = "SDKBP05";
  return false;
}

bool CheckExpectDate(const EngineEnvironment& environment, const QVString& date, QVString& error) {
  // A text comparison, which follows calendar order because yyyymmdd has a fixed width with the
  // year first. The server's current day itself passes.
  if (date.compare(environment.ServerDate()) >= 0) return true;
  error = "SDKN004";
  return false;
}

bool CheckNumberRange(const QVString& value, const QVString& minimum, const QVString& maximum) {
  const double number = value.ToDouble();
  // Both bounds are inclusive and a blank one leaves its side open: with minimum 5 and no maximum,
  // 5 passes and 4.9 fails.
  if (!IsBlank(minimum) && minimum.ToDouble() > number) return false;
  if (!IsBlank(maximum) && number > maximum.ToDouble()) return false;
  return true;
}
