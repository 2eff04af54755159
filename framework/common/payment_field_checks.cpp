#include "framework/common/payment_field_checks.h"

#include <algorithm>

#include "framework/text/validators.h"
#include "framework/types/t_exception.h"

bool IsDateAtLeast(const std::string& text, const TDateTime& limit) {
  try {
    return DateStrToDateTime(text) >= limit;
  } catch (const TException&) {
    return false;
  }
}

bool IsAccountNumberText(const std::string& text) {
  return text.size() >= 11 && text.size() <= 35 && IsAllDigit(text);
}

bool IsPositiveAmount(const std::string& text) {
  if (!IsCurrency(text)) return false;
  // At most 13 integer digits and 2 decimals: the value is positive exactly when the sign is not
  // "-" and some digit is not 0, which is the fixed-point comparison without its overflow risk.
  if (text[0] == '-') return false;
  return std::any_of(text.begin(), text.end(), [](char c) { return c >= '1' && c <= '9'; });
}
