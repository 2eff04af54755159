/*
 * Keeps the server's clock as a difference in milliseconds that is added to the local clock. Each
 * getter reads the local clock afresh and adds the difference; the text getters then pass whole
 * seconds to LocalClockText, which applies the time zone.
 */
#include "framework/text/sys_date_time.h"

#include <ctime>

#include "framework/types/str_util.h"
#include "framework/types/text_ops.h"

namespace {

int64_t NowSeconds() { return static_cast<int64_t>(std::time(nullptr)); }

// The local offset from UTC at the time given, in seconds (east positive: 28800 at UTC+8),
// daylight saving time included.
int64_t LocalOffsetSeconds(int64_t secondsSinceEpoch) {
  const std::time_t time = static_cast<std::time_t>(secondsSinceEpoch);
  std::tm local{};
  if (localtime_r(&time, &local) == nullptr) return 0;
  return static_cast<int64_t>(local.tm_gmtoff);
}

std::string TwoDigits(int value) {
  return StrUtil::FillChar(qv::text::Int32ToText(value), 2, '0', false);
}

}  // namespace

void TSysDateTime::SetServerTime(int64_t serverTime) {
  const int64_t now = NowSeconds();
  // At UTC+8 with now = 1000, the local reading is 29800 s; a serverTime of 29860000 stores 60000.
  // GetServerTime then gives 1060000, shown as 08:17:40. The offset is taken out here because
  // LocalClockText adds it again.
  SetTimeDifference(serverTime - (now + LocalOffsetSeconds(now)) * 1000);
}

int64_t TSysDateTime::GetServerTime() const { return NowSeconds() * 1000 + GetTimeDifference(); }

std::string TSysDateTime::GetDateTime() const {
  return LocalClockText(GetServerTime() / 1000, false);
}

// GetDate and GetTime each read the clock, so a pair taken around midnight can span two days;
// GetDateTime gives both from one reading.
std::string TSysDateTime::GetDate() const { return GetDateTime().substr(0, 8); }

std::string TSysDateTime::GetTime() const { return GetDateTime().substr(8, 6); }

std::string TSysDateTime::GetDisplayDateTime() const {
  return LocalClockText(GetServerTime() / 1000, true);
}

std::string LocalClockText(int64_t secondsSinceEpoch, bool display) {
  const std::time_t time = static_cast<std::time_t>(secondsSinceEpoch);
  std::tm local{};
  // The substitute texts have the full length, so GetDate and GetTime can still cut their parts.
  if (localtime_r(&time, &local) == nullptr)
    return display ? "0000-00-00 00:00:00" : "00000000000000";
  const std::string year = qv::text::Int32ToText(local.tm_year + 1900);
  const std::string month = TwoDigits(local.tm_mon + 1), day = TwoDigits(local.tm_mday);
  const std::string hour = TwoDigits(local.tm_hour), minute = TwoDigits(local.tm_min);
  const std::string second = TwoDigits(local.tm_sec);
  if (display) return year + "-" + month + "-" + day + " " + hour + ":" + minute + ":" + second;
  return year + month + day + hour + minute + second;
}
