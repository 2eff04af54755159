/*
 * Splits a clock time into local calendar fields once, then prints texts from those fields.
 * Callers that share one LocalStamp between a folder, a file name and a line get the same moment
 * in each, even around midnight.
 */
#include "manager/core/logs/log_time.h"

#include <time.h>

#include <cstdio>

namespace manager {

LocalStamp ToLocalStamp(LogClock::time_point time) {
  const auto since = time.time_since_epoch();
  // floor rounds down for times before 1970 too: -0.3 s becomes second -1 and 700 ms, so the
  // milliseconds stay within 0 to 999.
  const auto seconds = std::chrono::floor<std::chrono::seconds>(since);
  const time_t whole = static_cast<time_t>(seconds.count());
  struct tm parts {};
  // The _r form fills the local struct instead of a shared one, so threads do not disturb each
  // other.
  localtime_r(&whole, &parts);
  LocalStamp stamp;
  // tm counts years from 1900 and months from 0: 126 and 11 become 2026 and 12.
  stamp.year = parts.tm_year + 1900;
  stamp.month = parts.tm_mon + 1;
  stamp.day = parts.tm_mday;
  stamp.hour = parts.tm_hour;
  stamp.minute = parts.tm_min;
  stamp.second = parts.tm_sec;
  stamp.millisecond = static_cast<int>(
      std::chrono::duration_cast<std::chrono::milliseconds>(since - seconds).count());
  return stamp;
}

std::string FormatStamp(const LocalStamp& stamp, bool withMillis) {
  char text[40];
  int length = std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", stamp.year,
                             stamp.month, stamp.day, stamp.hour, stamp.minute, stamp.second);
  if (withMillis) {
    // Continues at the terminating zero: the usual 19 characters grow to 23.
    length += std::snprintf(text + length, sizeof text - length, ":%03d", stamp.millisecond);
  }
  return std::string(text, static_cast<size_t>(length));
}

std::string DayText(const LocalStamp& stamp) {
  char text[16];
  const int length =
      std::snprintf(text, sizeof text, "%04d%02d%02d", stamp.year, stamp.month, stamp.day);
  return std::string(text, static_cast<size_t>(length));
}

std::string YearText(const LocalStamp& stamp) {
  char text[8];
  const int length = std::snprintf(text, sizeof text, "%04d", stamp.year);
  return std::string(text, static_cast<size_t>(length));
}

}  // namespace manager
