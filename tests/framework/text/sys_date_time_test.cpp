// The server clock kept as a millisecond difference to the local clock.
#include "framework/text/sys_date_time.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>

namespace {

// The local time of a calendar reading, in seconds since the epoch.
int64_t LocalSeconds(int year, int month, int day, int hour, int minute, int second) {
  std::tm local{};
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = hour;
  local.tm_min = minute;
  local.tm_sec = second;
  local.tm_isdst = -1;
  return static_cast<int64_t>(std::mktime(&local));
}

// Runs check until the clock did not pass a second boundary while it ran (at most a few tries).
template <class Check>
void AtSteadySecond(Check check) {
  for (int attempt = 0; attempt < 5; ++attempt) {
    const std::time_t before = std::time(nullptr);
    const bool passed = check(before);
    if (std::time(nullptr) == before) {
      EXPECT_TRUE(passed);
      return;
    }
  }
  ADD_FAILURE() << "the clock never held still";
}

TEST(SysDateTimeTest, Texts) {
  const int64_t seconds = LocalSeconds(2011, 3, 2, 8, 5, 9);
  EXPECT_EQ(LocalClockText(seconds, false), "20110302080509");
  EXPECT_EQ(LocalClockText(seconds, true), "2011-03-02 08:05:09");
}

TEST(SysDateTimeTest, NewObjectShowsTheLocalClock) {
  const TSysDateTime clock;
  EXPECT_EQ(clock.GetTimeDifference(), 0);
  AtSteadySecond([&](std::time_t now) {
    const std::string text = LocalClockText(now, false);
    return clock.GetDateTime() == text && clock.GetDate() == text.substr(0, 8) &&
           clock.GetTime() == text.substr(8, 6);
  });
}

TEST(SysDateTimeTest, ServerTimeAndDifference) {
  TSysDateTime clock;
  AtSteadySecond([&](std::time_t now) {
    std::tm local{};
    localtime_r(&now, &local);
    const int64_t wallClockAsUtc = (static_cast<int64_t>(now) + local.tm_gmtoff) * 1000;
    clock.SetServerTime(wallClockAsUtc + 3600000);
    return clock.GetDateTime() == LocalClockText(now + 3600, false) &&
           clock.GetDisplayDateTime() == LocalClockText(now + 3600, true) &&
           clock.GetServerTime() == static_cast<int64_t>(now) * 1000 + 3600000;
  });
  clock.SetTimeDifference(-60000);
  EXPECT_EQ(clock.GetTimeDifference(), -60000);
  AtSteadySecond(
      [&](std::time_t now) { return clock.GetDateTime() == LocalClockText(now - 60, false); });
  const TSysDateTime copy = clock;
  EXPECT_EQ(copy.GetTimeDifference(), -60000);
}

}  // namespace
