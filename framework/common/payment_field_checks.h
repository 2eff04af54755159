// The field checks of the payment request handlers: a date not before a limit, an account number
// of digits, a positive amount. None raises; every failure is false.
#pragma once

#include <string>

#include "framework/text/date_value.h"

// Whether the yyyymmdd date (at time of day 0) is equal to or later than limit; false for a text
// that DateStrToDateTime refuses.
bool IsDateAtLeast(const std::string& text, const TDateTime& limit);
// 11 to 35 bytes, each a digit 0-9.
bool IsAccountNumberText(const std::string& text);
// An amount text (IsCurrency: optional sign, at most 13 integer digits, at most 2 decimals) whose
// value is greater than zero.
bool IsPositiveAmount(const std::string& text);
