// SDKNTCASTRS: the transactions of a period, split at the server's date. Today's and later
// transactions come from NTCASTDT, earlier ones from NTCASTRS; a period that starts before today
// and reaches today asks both, NTCASTRS only up to yesterday, and joins the records NTCASTDT's
// first. Every record of NTTRXSTRZ then gets AVLAMT = ONLBAL + ONLLMT with two decimals.
#include "sdk/business/cash_pool/cash_pool_mgr.h"
#include "sdk/business/cash_pool/cash_pool_query.h"
#include "sdk/business/legacy/legacy_services.h"

namespace {

constexpr CashPoolQuery kNTCASTRS{"NTCASTRS", {"NTTRXSTRY"}, DateRule::kSpan, "BEGDAT", "RSV100"};
constexpr char kCurrentCode[] = "NTCASTDT";
constexpr char kReplySection[] = "NTTRXSTRZ";

// Writes AVLAMT = ONLBAL + ONLLMT (unreadable amounts count as 0) into every reply record.
void AddAvailableAmounts(QVIniPlus& response) {
  const int count = response.GetSectionSize(kReplySection);
  for (int i = 0; i < count; ++i) {
    const double balance = response.GetField(kReplySection, "ONLBAL", i).ToDouble();
    const double limit = response.GetField(kReplySection, "ONLLMT", i).ToDouble();
    response.PutField(kReplySection, "AVLAMT", QVString::FromDouble(balance + limit, 2), i);
  }
}

}  // namespace

int CashPoolMgr::QueryNTCASTRS(QVIniPlus& request, QVIniPlus& response, QVString& error) {
  if (CheckCashPoolQuery(kNTCASTRS, request, error) != 0) return -3;
  const QVString section(std::string(kNTCASTRS.checkSections[0]));
  const QVString begin = request.GetField(section, "BEGDAT", 0);
  const QVString end = request.GetField(section, "ENDDAT", 0);
  const std::string todayText = legacy::ServerDate();
  const TDateTime today = DateStrToDateTime(todayText);

  QVString failure;
  if (CompareDateValue(begin, today) >= 0) {
    failure = SendPagedCashPoolQuery(kNTCASTRS, kCurrentCode, request, response);
  } else if (IsDateBetween(begin, end, today) == 1) {
    failure = SendPagedCashPoolQuery(kNTCASTRS, kCurrentCode, request, response);
    if (!failure.empty()) {
      error = failure;
      return -1;
    }
    request.PutField(section, "ENDDAT", DayBefore(todayText), 0);
    QVIniPlus earlier;
    failure = SendPagedCashPoolQuery(kNTCASTRS, kNTCASTRS.hostCode, request, earlier);
    if (failure.empty()) response.Add(earlier);
  } else {
    failure = SendPagedCashPoolQuery(kNTCASTRS, kNTCASTRS.hostCode, request, response);
  }
  if (!failure.empty()) {
    error = failure;
    response.clear();
    return -1;
  }
  AddAvailableAmounts(response);
  RemoveCashPoolControlSections(kNTCASTRS, response);
  return 0;
}
