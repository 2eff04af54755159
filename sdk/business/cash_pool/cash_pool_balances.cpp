// The balance, fund-total and credit-line queries of CashPoolForeign, and the three history
// queries: each completes record 0 of its input section, sends it and shapes the reply.
#include "sdk/business/cash_pool/cash_pool_foreign.h"
#include "sdk/hostcall/interface_helpers.h"

namespace {

constexpr char kBalanceSection[] = "NTCSHINQX";
constexpr char kBalanceDays[] = "NTCSHINQZ1";
constexpr char kBalanceAmounts[] = "NTCSHINQZ2";
constexpr char kFundTotals[] = "NTFNDTOTZ";

// Each record of the day list takes the BALAMT of the first amount record of its TRXDAT.
QVPropertyVector MergeBalances(QVPropertyVector days, const QVPropertyVector& amounts) {
  for (QVProperty& day : days) {
    const int match = amounts.Find("TRXDAT", day["TRXDAT"], 0, true);
    if (match >= 0) day["BALAMT"] = amounts[match].GetValue("BALAMT");
  }
  return days;
}

// The relation query on the section: record 0 completed with the relation defaults and written
// back, then sent; -3 when the defaults refuse it, -1 when the host call fails.
int SendWithRelations(const QVString& code, const QVString& section, QVIniPlus& request,
                      QVIniPlus& response, QVString& error) {
  if (!CheckInterfaces(request, section, error)) return -3;
  QVProperty record = request.GetProperty(section, 0);
  if (!CashPoolForeign::ApplyRelationDefaults(record, error)) return -3;
  request.PutProperty(section, record, 0);
  return PassThrough(code, request, response, error, true) != 0 ? -1 : 0;
}

}  // namespace

int CashPoolForeign::QueryCashBalances(const QVString& code, QVIniPlus& request,
                                       QVIniPlus& response, QVString& error) {
  if (!CheckInterfaces(request, kBalanceSection, error)) return -3;
  QVProperty record = request.GetProperty(kBalanceSection, 0);
  record["RELNBR"] = kEveryRelation;
  if (!CheckPeriod(DateRule::kSpan, record.GetValue("BGNDAT"), record.GetValue("ENDDAT"), error)) {
    return -3;
  }
  request.PutProperty(kBalanceSection, record, 0);
  if (PassThrough(code, request, response, error, true) != 0) return -1;
  const QVPropertyVector merged = MergeBalances(response.GetVecProperty(kBalanceDays),
                                                response.GetVecProperty(kBalanceAmounts));
  response.clear();
  response.SetVecProperty(kBalanceDays, merged);
  return 0;
}

int CashPoolForeign::QueryFundTotals(const QVString& code, QVIniPlus& request, QVIniPlus& response,
                                     QVString& error) {
  const int result = SendWithRelations(code, "NTUCPACCX", request, response, error);
  if (result == 0) RemoveFields(response, kFundTotals, "AVLAMT");
  return result;
}

int CashPoolForeign::QueryCreditLines(const QVString& code, QVIniPlus& request, QVIniPlus& response,
                                      QVString& error) {
  return SendWithRelations(code, "NTCRLQRYX", request, response, error);
}

int CashPoolForeign::QueryHistoryRange(const QVString& code, QVIniPlus& request,
                                       QVIniPlus& response, QVString& error,
                                       const QVString& section, DateRule rule) {
  if (!CheckInterfaces(request, section, error)) return -3;
  QVProperty record = request.GetProperty(section, 0);
  if (!CheckPeriod(rule, record.GetValue("BGNDAT"), record.GetValue("ENDDAT"), error)) return -3;
  if (!ApplyRelationDefaults(record, error)) return -3;
  request.PutProperty(section, record, 0);
  return PassThrough(code, request, response, error, true) != 0 ? -1 : 0;
}
