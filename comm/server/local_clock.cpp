/*
 * Yields two clock values on one local wall-clock basis, so that they can be subtracted.
 */
#include "comm/server/local_clock.h"

#include <ctime>

namespace qvcom {

int64_t LocalClockMillis() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // For a zone 28800 seconds ahead of UTC, now = 1000 gives 29800000.
  return (static_cast<int64_t>(now) + local.tm_gmtoff) * 1000;
}

int64_t WallClockMillis(int year, int month, int day, int hour, int minute, int second) {
  std::tm parts{};
  parts.tm_year = year - 1900;
  parts.tm_mon = month - 1;
  parts.tm_mday = day;
  parts.tm_hour = hour;
  parts.tm_min = minute;
  parts.tm_sec = second;
  // timegm applies no zone offset, since the parts are local time already.
  return static_cast<int64_t>(timegm(&parts)) * 1000;
}

}  // namespace qvcom
