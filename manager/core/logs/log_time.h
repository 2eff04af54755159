// Local date and time texts of the manager's logs: "yyyy-mm-dd hh:nn:ss" with an optional
// ":zzz" (milliseconds), the day "yyyymmdd" and the year "yyyy". Independent of the process
// locale; any thread.
#pragma once

#include <chrono>
#include <string>

namespace manager {

using LogClock = std::chrono::system_clock;

struct LocalStamp {
  int year = 0;
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;
};

LocalStamp ToLocalStamp(LogClock::time_point time);

// "2026-12-13 09:05:01", and with millis "2026-12-13 09:05:01:042".
std::string FormatStamp(const LocalStamp& stamp, bool withMillis);
// "20261213".
std::string DayText(const LocalStamp& stamp);
// "2026".
std::string YearText(const LocalStamp& stamp);

}  // namespace manager
