// The credit-line totals and details of CashPoolForeign: the query section goes to the host as
// the caller sent it; the totals lose AVLAMT, the details are rebuilt with a fixed set of fields.
#include "framework/types/str_util.h"
#include "sdk/business/cash_pool/cash_pool_foreign.h"
#include "sdk/hostcall/interface_helpers.h"

namespace {

constexpr char kDetailSection[] = "NTCRLINFZ";
constexpr char kMonthsField[] = "MNHMNH";

// The fields of a credit-line detail as handed back, in this set exactly.
constexpr const char* kDetailFields[] = {"CRLNUM", "ACCBBK", "ACCBRN", "CRLCRL", "CRLUSD", "CRLBAL",
                                         "CRLAVE", "CRYNUM", "BUSTYP", "MNHMNH", "STRDTV", "ENDDTV",
                                         "GRTTYP", "APPSTS", "CTFIDC", "CLTNAM"};

QVProperty DetailRecord(const QVProperty& host) {
  QVProperty detail;
  for (const char* field : kDetailFields) detail[field] = host.GetValue(field);
  const std::string months = StrUtil::CutStartChar(detail[kMonthsField], '0');
  detail[kMonthsField] = months.empty() ? "0" : months;
  return detail;
}

}  // namespace

int CashPoolForeign::QueryCreditLineTotals(const QVString& code, QVIniPlus& request,
                                           QVIniPlus& response, QVString& error) {
  if (!CheckInterfaces(request, "NTCRLINQX", error)) return -3;
  if (PassThrough(code, request, response, error, true) != 0) return -1;
  RemoveFields(response, "NTFNDTOTZ", "AVLAMT");
  return 0;
}

int CashPoolForeign::QueryCreditLineDetails(const QVString& code, QVIniPlus& request,
                                            QVIniPlus& response, QVString& error) {
  if (!CheckInterfaces(request, "NTCRLINFX", error)) return -3;
  if (PassThrough(code, request, response, error, true) != 0) return -1;
  QVPropertyVector details;
  for (const QVProperty& host : response[kDetailSection]) details.push_back(DetailRecord(host));
  response.clear();
  response.SetVecProperty(kDetailSection, details);
  return 0;
}
