// SDKNTQABINF: the daily balances of one account over at most 31 days, page by page, completed
// so that every day of the range has a record (a day the host skipped takes a copy of the latest
// earlier day's record) and sorted by day.
#include <chrono>
#include <cstdio>
#include <string>

#include "framework/common/check_data.h"
#include "framework/types/t_exception.h"
#include "sdk/business/accounts/acc_mgr.h"
#include "sdk/business/accounts/acc_mgr_sections.h"
#include "sdk/hostcall/host_call_wrappers.h"

namespace {

constexpr char kCriteriaSection[] = "NTQABINFY";
constexpr char kDaysSection[] = "NTQABINFZ";
constexpr int kMaximumDays = 31;

// A yyyymmdd text that passed the date checks as a calendar day.
std::chrono::sys_days ParseDay(const std::string& text) {
  const int year = std::stoi(text.substr(0, 4));
  const unsigned month = static_cast<unsigned>(std::stoi(text.substr(4, 2)));
  const unsigned day = static_cast<unsigned>(std::stoi(text.substr(6, 2)));
  return std::chrono::sys_days(std::chrono::year{year} / std::chrono::month{month} /
                               std::chrono::day{day});
}

std::string FormatDay(std::chrono::sys_days value) {
  const std::chrono::year_month_day date(value);
  char text[16];
  std::snprintf(text, sizeof text, "%04d%02u%02u", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
  return text;
}

// Adds a record for every day of the range that the host did not report, carrying the latest
// reported day's fields forward, then sorts by TRSDAT.
void CompleteDays(const QVString& begin, const QVString& end, QVPropertyVector& days) {
  QVProperty carry;
  const std::chrono::sys_days last = ParseDay(end);
  for (std::chrono::sys_days day = ParseDay(begin); day <= last; day += std::chrono::days{1}) {
    const std::string text = FormatDay(day);
    const int found = days.Find("TRSDAT", text, 0, true);
    if (found >= 0) {
      carry = days[static_cast<size_t>(found)];
    } else {
      carry["TRSDAT"] = text;
      days.push_back(carry);
    }
  }
  days.Sort("TRSDAT", 0);
}

}  // namespace

int AccMgr::QueryBalanceHistory(const QVIniPlus& request, QVIniPlus& response, QVString& error) {
  QVProperty criteria;
  if (!acc_mgr::FirstRecord(request, kCriteriaSection, criteria, error)) return -3;
  const QVString begin = criteria.GetValue("BGNDAT");
  const QVString end = criteria.GetValue("ENDDAT");
  try {
    CheckDateSpan(begin, end, kMaximumDays);
  } catch (const TException& e) {
    error = e.GetMessage();
    return -3;
  }
  QVIniPlus paged = request;
  error = EasyCommPaged("NTQABINF", paged, response, kCriteriaSection, "CTNKEY", "RSV30Z", true);
  if (!error.empty()) return -1;

  QVPropertyVector days = response.GetVecProperty(kDaysSection);
  if (!days.empty() && begin != end) {
    CompleteDays(begin, end, days);
    response.DeleteSection(kDaysSection);
    response.AddRecords(kDaysSection, days);
  }
  response.DeleteSection(kContinuationSection);
  response.DeleteSection(kCriteriaSection);
  return 0;
}
