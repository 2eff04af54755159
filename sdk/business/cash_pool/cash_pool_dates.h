// The date helpers of the cash-pool managers: the period checks of their queries, the comparison
// of a yyyymmdd field with a date value, and the day before a date.
//
// Dates are yyyymmdd texts read by DateStrToDateTime; date values are TDateTime days at midnight.
// Stateless; any thread.
#pragma once

#include <string>

#include "framework/text/date_value.h"
#include "framework/types/qv_string.h"

// How strictly a query checks its period.
enum class DateRule {
  kNone,   // no check
  kOrder,  // both dates readable, begin not after end (CheckDateOrder)
  kSpan,   // as kOrder, and end earlier than begin + kQueryDaySpan days (CheckDateSpan)
};

// The longest period of the limited queries, in days: the end may lie at most 99 days after the
// begin.
inline constexpr int kQueryDaySpan = 100;

// Runs the rule on the two dates. True when they pass; otherwise false with the check's
// exception text ("QVCO015  ;...", "QVCO016  ;...", "QVCO017", "QVCO018  ;100") in error.
bool CheckPeriod(DateRule rule, const QVString& begin, const QVString& end, QVString& error);

// 0 when the text cannot be read or names the same day as date; 1 when it is later; -1 when it
// is earlier.
int CompareDateValue(const QVString& text, TDateTime date);

// 1 when both texts can be read and begin <= date <= end; otherwise 0.
int IsDateBetween(const QVString& begin, const QVString& end, TDateTime date);

// The day before a readable yyyymmdd date, as yyyymmdd ("20240301" -> "20240229"). Raises the
// TException of DateStrToDateTime for an unreadable text.
std::string DayBefore(const std::string& date);
