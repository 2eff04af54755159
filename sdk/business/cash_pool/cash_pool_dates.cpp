/*
 * Checks query periods and compares yyyymmdd texts with date values, turning the exceptions of the
 * date library into plain results. Only DayBefore lets the exception through, so its callers must
 * be ready for it.
 */
#include "sdk/business/cash_pool/cash_pool_dates.h"

#include <chrono>
#include <cstdio>

#include "framework/common/check_data.h"
#include "framework/types/t_exception.h"

namespace {

// The date value of a text, or false when it cannot be read.
bool TryReadDate(const QVString& text, TDateTime& date) {
  try {
    date = DateStrToDateTime(text);
    return true;
  } catch (const TException&) {
    return false;
  }
}

}  // namespace

// With kSpan and begin 20240101, the last end accepted is 20240409, 99 days later. With kNone
// neither text is read. On success error is left as it was.
bool CheckPeriod(DateRule rule, const QVString& begin, const QVString& end, QVString& error) {
  try {
    if (rule == DateRule::kOrder) CheckDateOrder(begin, end);
    if (rule == DateRule::kSpan) CheckDateSpan(begin, end, kQueryDaySpan);
    return true;
  } catch (const TException& e) {
    error = e.GetMessage();
    return false;
  }
}

int CompareDateValue(const QVString& text, TDateTime date) {
  TDateTime value = 0;
  // A result of 0 therefore does not prove that the days are equal.
  if (!TryReadDate(text, value) || value == date) return 0;
  return value > date ? 1 : -1;
}

int IsDateBetween(const QVString& begin, const QVString& end, TDateTime date) {
  TDateTime first = 0;
  TDateTime last = 0;
  if (!TryReadDate(begin, first) || !TryReadDate(end, last)) return 0;
  return first <= date && date <= last ? 1 : 0;
}

std::string DayBefore(const std::string& date) {
  // Must stay ahead of the substr and stoi calls, which rely on a readable date.
  DateStrToDateTime(date);  // refuses what is no date
  using namespace std::chrono;
  const year_month_day day{year{std::stoi(date.substr(0, 4))},
                           month{static_cast<unsigned>(std::stoi(date.substr(4, 2)))},
                           std::chrono::day{static_cast<unsigned>(std::stoi(date.substr(6, 2)))}};
  // Counting in sys_days carries over month and year ends: 20240101 gives 20231231.
  const year_month_day before{sys_days{day} - days{1}};
  char text[16];
  std::snprintf(text, sizeof text, "%04d%02u%02u", static_cast<int>(before.year()),
                static_cast<unsigned>(before.month()), static_cast<unsigned>(before.day()));
  return text;
}
