// The interest rates of CashPoolForeign: the query (NTINRINQ on NTINRINQX) checks the rate keys
// and completes the period, sent with the continuation dialogue; the maintenance (NTUIRMNT on
// NTINRMNTX) checks the rate keys and the rate and sends the rate in the host's eleven-digit form
// in one single exchange.
//
// Only record 0 of the input section is read, completed and written back, and only after every
// check passed. Fields are read through the record's element access, so the record sent holds
// every field the operation looked at. "Blank" is empty after trimming blanks; every other
// comparison is exact.
#include <initializer_list>

#include "framework/packets/field_checks.h"
#include "sdk/business/cash_pool/cash_pool_foreign.h"
#include "sdk/business/cash_pool/interest_rate_text.h"
#include "sdk/hostcall/host_call_wrappers.h"
#include "sdk/hostcall/interface_helpers.h"

namespace {

constexpr char kQuerySection[] = "NTINRINQX";
constexpr char kMaintenanceSection[] = "NTINRMNTX";
constexpr char kBaseRate[] = "BAS";
constexpr char kOwnRate[] = "PER";

bool IsBlank(const QVString& value) { return value.Trim().empty(); }

bool IsOneOf(const QVString& value, std::initializer_list<const char*> allowed) {
  for (const char* candidate : allowed) {
    if (value == candidate) return true;
  }
  return false;
}

// The rate keys of a query record; "SDKWH01"/"SDKWH02" in error when refused.
bool CompleteQueryKeys(QVProperty& record, QVString& error) {
  const QVString type = record["INRTYP"];
  if (!IsOneOf(type, {kBaseRate, kOwnRate})) {
    error = "SDKWH01";
    return false;
  }
  if (type == kBaseRate) {
    record["RELNBR"] = kEveryRelation;
    record["INRDRT"] = "";
  } else if (!IsOneOf(record["INRDRT"], {"***", "DWN", "UPP"})) {
    error = "SDKWH02";
    return false;
  }
  if (IsBlank(record["BGNDAT"])) record["BGNDAT"] = "19000101";
  if (IsBlank(record["ENDDAT"])) record["ENDDAT"] = "99991231";
  return true;
}

// The rate keys of a maintenance record; a message id in error when refused.
bool CompleteMaintenanceKeys(QVProperty& record, QVString& error) {
  const QVString type = record["INRTYP"];
  if (!IsOneOf(type, {kBaseRate, kOwnRate})) {
    error = "SDKWH01";
    return false;
  }
  if (IsBlank(record["ABSFLG"])) record["ABSFLG"] = "N";
  const QVString relation = record["RELNBR"];
  const QVString direction = record["INRDRT"];
  const QVString absolute = record["ABSFLG"];
  if (type == kBaseRate) {
    if (!relation.empty() || !direction.empty() || absolute != "N") {
      error = "SDKWH06";
      return false;
    }
    record["RELNBR"] = kEveryRelation;
    return true;
  }
  if (relation.empty() || direction.empty()) {
    error = "SDKWH07";
  } else if (!IsOneOf(direction, {"DWN", "UPP"})) {
    error = "SDKWH02";
  } else if (!IsOneOf(absolute, {"N", "Y"})) {
    error = "SDKWH08";
  } else {
    return true;
  }
  return false;
}

}  // namespace

int CashPoolForeign::QueryInterestRates(const QVString& code, QVIniPlus& request,
                                        QVIniPlus& response, QVString& error) {
  if (!CheckInterfaces(request, kQuerySection, error)) return -3;
  QVProperty record = request.GetProperty(kQuerySection, 0);
  if (!CompleteQueryKeys(record, error)) return -3;
  request.PutProperty(kQuerySection, record, 0);
  return PassThrough(code, request, response, error, true) != 0 ? -1 : 0;
}

int CashPoolForeign::MaintainInterestRate(const QVString& code, QVIniPlus& request,
                                          QVIniPlus& response, QVString& error) {
  if (!CheckInterfaces(request, kMaintenanceSection, error)) return -3;
  QVProperty record = request.GetProperty(kMaintenanceSection, 0);
  if (!CompleteMaintenanceKeys(record, error)) return -3;
  const QVString rate = record["MNTRAT"];
  const QVString refusal = CheckDecimalField("MNTRAT", rate, 11, 0, 7);
  if (!refusal.empty()) {
    error = refusal;
    return -3;
  }
  record["MNTRAT"] = HostRateText(rate);
  record["CRLNUM"] = "";
  request.PutProperty(kMaintenanceSection, record, 0);
  const QVString failure = EasyCommOnce(code, request, response, true);
  if (!failure.empty()) {
    error = failure;
    return -1;
  }
  response.DeleteSection(kContinuationSection);
  return 0;
}
