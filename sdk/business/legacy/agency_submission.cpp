// The agency batch submission: the check, the host's pre-check and the submitting transaction.
#include <string>

#include "framework/bindings/t_qv_com.h"
#include "framework/config/qv_ini_plus.h"
#include "framework/types/t_exception.h"
#include "sdk/business/legacy/agency.h"
#include "sdk/business/legacy/legacy_services.h"

namespace {

// The summary as the one record of each of the three summary sections.
QVIniPlus SummaryRequest(const QVProperty& summary) {
  // The pre-check and the submission both build their request here, so the host tests the same
  // summary that is then submitted.
  QVIniPlus request;
  for (const char* section : {"NTBUSMODY", "NTAGCACCX", "NTAGCREQX"}) {
    request.PutProperty(section, summary, 0);
  }
  return request;
}

const char* SubmittingTransaction(const QVString& busCod) {
  if (busCod == kAgencyPaymentBusiness) return "NTAPYHDL";
  if (busCod == kPayrollBusiness) return "NTSALHDL";
  // Collection is the fallback: a code that is neither payment nor payroll also ends up here.
  return "NTACLHDL";
}

}  // namespace

void CheckAgentAccount(const QVProperty& summary) {
  QVIniPlus reply;
  // The reply is not read; the pre-check fails only through an exception from the exchange, which
  // then stops SubmitAgentRequest before the batch is sent.
  legacy::HostLink().Comm(kLegacyNormalMode, "NTAGCACC", SummaryRequest(summary), reply);
}

void SubmitAgentRequest(QVProperty& summary, QVPropertyVector& details, QVProperty& result) {
  CheckAgentBatch(summary, details);
  CheckAgentAccount(summary);
  QVIniPlus request = SummaryRequest(summary);
  request.SetVecProperty("NTAGCDTLY", details);
  QVIniPlus reply;
  // BUSCOD can be relied on here because CheckAgentBatch has filled in its default.
  legacy::HostLink().Comm(kLegacyNormalMode, SubmittingTransaction(summary["BUSCOD"]), request,
                          reply);
  // Read before the host's message is tested, so a caller that catches the exception still holds
  // the reply record.
  reply.GetProperty(result, "NTREQNBRY", 0);
  const QVString hostMessage = reply.GetField("$ERRORMSG$", "ERRMSG", 0);
  if (!hostMessage.empty()) throw TException(hostMessage);
}
