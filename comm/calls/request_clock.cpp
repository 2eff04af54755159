// Request time stamps from the local clock and the thread's clock offset.
#include "comm/calls/request_clock.h"

#include <chrono>
#include <cstdio>
#include <ctime>

#include "comm/server/local_clock.h"

namespace qvcom {
namespace {

int64_t UtcSecondsNow() {
  using namespace std::chrono;
  return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

int64_t ServerClockMillis(int64_t clockOffset) { return LocalClockMillis() + clockOffset; }

std::string ServerTimeTextAt(int64_t utcSeconds, int64_t clockOffset) {
  // Starts from UTC, unlike ServerClockMillis, because localtime_r adds the zone itself. The
  // division drops the fraction towards zero: an offset of -1500 moves the time by -1 second, 999
  // by none.
  const time_t moment = static_cast<time_t>(utcSeconds + clockOffset / 1000);
  std::tm parts{};
  localtime_r(&moment, &parts);
  char text[32];
  // tm_year counts from 1900 and tm_mon from 0. 1 March 2024, 09:05:07 gives "20240301090507".
  std::snprintf(text, sizeof(text), "%d%02d%02d%02d%02d%02d", parts.tm_year + 1900,
                parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec);
  return text;
}

std::string ServerTimeText(int64_t clockOffset) {
  return ServerTimeTextAt(UtcSecondsNow(), clockOffset);
}

}  // namespace qvcom
