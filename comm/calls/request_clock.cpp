// Request time stamps from the local clock and the thread's clock offset.
#include "comm/calls/request_clock.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace qvcom {
namespace {

int64_t UtcMillisNow() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// The local zone's standard offset east of UTC, in seconds (tzset's `timezone` is west).
int64_t StandardOffsetSeconds() {
  tzset();
  return -static_cast<int64_t>(timezone);
}

}  // namespace

int64_t ServerClockMillisAt(int64_t utcMillis, int64_t clockOffset) {
  const int64_t seconds = utcMillis / 1000;
  const int64_t millis = utcMillis % 1000;
  return (seconds + StandardOffsetSeconds()) * 1000 + millis + clockOffset;
}

int64_t ServerClockMillis(int64_t clockOffset) {
  return ServerClockMillisAt(UtcMillisNow(), clockOffset);
}

std::string ServerTimeTextAt(int64_t utcSeconds, int64_t clockOffset) {
  const time_t moment = static_cast<time_t>(utcSeconds + clockOffset / 1000);
  std::tm parts{};
  localtime_r(&moment, &parts);
  char text[32];
  std::snprintf(text, sizeof(text), "%d%02d%02d%02d%02d%02d", parts.tm_year + 1900,
                parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec);
  return text;
}

std::string ServerTimeText(int64_t clockOffset) {
  return ServerTimeTextAt(UtcMillisNow() / 1000, clockOffset);
}

}  // namespace qvcom
