/*
 * Answers questions about the system's version, code page and clock. The version code comes from
 * fixed inputs run through WinVersionCode, not from a query of the running system. The date and
 * time texts format a local time that LocalNow reads afresh at each call.
 */
#include "framework/types/system_helpers.h"

#include <time.h>

#include <cstdio>

#include "qvplatform/code_page.h"
#include "qvplatform/text_convert.h"

namespace {

constexpr int kPlatformWin9x = 1;
constexpr int kPlatformNt = 2;

struct tm LocalNow() {
  const time_t now = time(nullptr);
  struct tm local {};
  localtime_r(&now, &local);
  return local;
}

// tm_year counts from 1900 and tm_mon from 0, so 124 and 2 print as 2024/3.
QVString DateText(const struct tm& t) {
  char buf[50];
  std::snprintf(buf, sizeof buf, "%d/%d/%d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
  return QVString(buf);
}

QVString TimeText(const struct tm& t) {
  char buf[50];
  std::snprintf(buf, sizeof buf, "%d:%02d", t.tm_hour, t.tm_min);
  return QVString(buf);
}

}  // namespace

int WinVersionCode(int platformId, int major, int minor, bool workstation) {
  if (platformId == kPlatformWin9x) {
    if (major != 4) return -1;
    if (minor == 0 || minor == 10 || minor == 90) return 400 + minor;
    return -1;
  }
  if (platformId == kPlatformNt) {
    if (major <= 4) return 499;
    // Only major 6 gets the server mark: 6.1 gives 619 on a server, 610 on a workstation.
    if (major == 6 && !workstation) return major * 100 + minor * 10 + 9;
  }
  return major * 100 + minor * 10;
}

int GetWinVersion() { return WinVersionCode(kPlatformNt, 6, 2, true); }

bool IsSystemGB() { return platform::AnsiCodePage() == platform::kCodePageGbk; }

bool IsSystemBig5() { return platform::AnsiCodePage() == platform::kCodePageBig5; }

QVString GetSysDateString() { return DateText(LocalNow()); }

QVString GetSysTimeString() { return TimeText(LocalNow()); }

QVString GetSysDateTimeString() {
  // Two readings around midnight could join the old date to the new day's time.
  const struct tm now = LocalNow();
  return QVString(DateText(now) + " " + TimeText(now));
}
