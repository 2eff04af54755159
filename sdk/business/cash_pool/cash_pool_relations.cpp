// The account relations of CashPoolForeign (NTDUPACC): the business mode settled without regard
// to the operation step ("*****" asks for every mode), every cash-pool relation asked for, and
// the relation number taken from the query type: every relation ("A") or the logged-in
// company's own (empty). The reply's durations lose their leading zeros.
#include "framework/system/t_corp_info.h"
#include "sdk/business/cash_pool/cash_pool_foreign.h"
#include "sdk/hostcall/business_modes.h"
#include "sdk/hostcall/interface_helpers.h"

namespace {

constexpr char kModeSection[] = "NTBUSMODY";
constexpr char kQuerySection[] = "NTUCPACCX";
constexpr char kEveryMode[] = "*****";

}  // namespace

int CashPoolForeign::QueryAccountRelations(const QVString& code, QVIniPlus& request,
                                           QVIniPlus& response, QVString& error) {
  if (!CheckInterfaces(request, QVString(kModeSection) + kInterfaceListSeparator + kQuerySection,
                       error)) {
    return -3;
  }
  if (request.GetField(kModeSection, "BUSMOD", 0) == kEveryMode) {
    request.PutField(kModeSection, "BUSCOD", businessCode_, 0);
  } else if (!ResolveBusinessModeAnyStep(request, kModeSection, businessCode_, error)) {
    return -3;
  }
  QVProperty record = request.GetProperty(kQuerySection, 0);
  record["CPLREL"] = kEveryRelation;
  const QVString queryType = record["QRYTYP"];
  if (queryType == "A") {
    record["RELNBR"] = kEveryRelation;
  } else if (queryType.empty()) {
    record["RELNBR"] = TCorpInfo().GetRelNbr();
  } else {
    error = "SDKWH05";
    return -3;
  }
  request.PutProperty(kQuerySection, record, 0);
  if (PassThrough(code, request, response, error, true) != 0) return -1;
  StripLeadingZeros(response["NTUCPACCZ"], "FATDUR ;SUBDUR");
  return 0;
}
