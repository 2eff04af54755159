// The agency queries: transaction types, submitted requests and request details.
#include <string>

#include "framework/bindings/t_qv_com.h"
#include "framework/common/check_data.h"
#include "framework/config/qv_ini_plus.h"
#include "framework/system/t_sys_property.h"
#include "framework/types/t_exception.h"
#include "sdk/business/legacy/agency.h"
#include "sdk/business/legacy/legacy_services.h"

namespace {

constexpr int kRequestDaySpan = 100;

QVIniPlus Exchange(const char* code, const QVIniPlus& request) {
  QVIniPlus reply;
  legacy::HostLink().Comm(kLegacyNormalMode, code, request, reply);
  return reply;
}

}  // namespace

// Each business has its own table, so a type code can be named only together with its business.
QVString GetAgentTransTypeName(const QVString& busCod, const QVString& trsTyp) {
  TSysProperty& properties = legacy::SysProperties();
  if (busCod == kPayrollBusiness) return properties.GetC_SalTyp(trsTyp);
  if (busCod == kAgencyPaymentBusiness) return properties.GetC_AgpTyp(trsTyp);
  if (busCod == kAgencyCollectionBusiness) return properties.GetC_AgcTyp(trsTyp);
  throw TException("SDK0024");
}

// The business code is not tested up front: an unknown one is sent, and SDK0024 is raised only
// when the first returned type is to be named. Entries already in types stay, and a code that is
// listed twice ends up as one field.
void QueryAgentTransTypes(const QVString& busCod, QVProperty& types) {
  QVIniPlus request;
  request.PutField("NTAGTLSTX", "BUSCOD", busCod, 0);
  const QVIniPlus reply = Exchange("NTAGTLST", request);
  const int count = legacy::RecordCount(reply, "NTAGTLSTZ");
  if (count == 0) throw TException("SDK0022");
  for (int i = 0; i < count; ++i) {
    const QVString code = reply.GetField("NTAGTLSTZ", "TRSTYP", i);
    types[code] = GetAgentTransTypeName(busCod, code);
  }
}

void QueryAgentRequests(QVProperty& query, QVPropertyVector& requests) {
  // REFKEY always follows YURREF, so a REFKEY set by the caller is overwritten, even with an empty
  // value.
  query["REFKEY"] = query["YURREF"];
  if (query["BUSCOD"].empty()) query["BUSCOD"] = "******";
  if (query["DATFLG"].empty()) query["DATFLG"] = "A";
  if (query["OPRLGN"].empty()) query["OPRLGN"] = std::string(30, '*');
  CheckDateFlag(query["DATFLG"]);
  CheckDateSpan(query["BGNDAT"], query["ENDDAT"], kRequestDaySpan);
  QVIniPlus request;
  // The whole query is sent, so the defaults above have to be in place by now.
  request.PutProperty("NTAGCINQX", query, 0);
  const QVIniPlus reply = Exchange("NTAGCINQ", request);
  // Cleared only after the exchange, so a rejected date range or a failed call leaves the caller's
  // earlier list as it was.
  requests.clear();
  const int count = legacy::RecordCount(reply, "NTAGCINQZ");
  for (int i = 0; i < count; ++i) {
    QVProperty record = reply.GetProperty("NTAGCINQZ", i);
    record.erase("SEQCOD");
    record.erase("STSCOD");
    requests.push_back(std::move(record));
  }
}

void QueryAgentRequestDetail(const QVString& reqNbr, QVPropertyVector& details) {
  QVIniPlus request;
  // The request number travels in section NTREQNBRY, the same one from which SubmitAgentRequest
  // fills its result.
  request.PutField("NTREQNBRY", "REQNBR", reqNbr, 0);
  const QVIniPlus reply = Exchange("NTAGCINF", request);
  details = reply.GetVecProperty("NTAGCDTLY");
}
