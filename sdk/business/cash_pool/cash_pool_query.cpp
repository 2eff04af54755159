/*
 * Checks a request, sends it and strips the reply of its control sections, all steered by the
 * CashPoolQuery given. RunCashPoolQuery does this in one go, with the check first so that a
 * refused request never reaches the host. SDKNTCASTRS calls the same steps itself, because it may
 * send twice, under two codes.
 */
#include "sdk/business/cash_pool/cash_pool_query.h"

#include <string>

#include "sdk/hostcall/host_call_wrappers.h"
#include "sdk/hostcall/interface_helpers.h"

namespace {

constexpr char kEndDateField[] = "ENDDAT";

}  // namespace

int CheckCashPoolQuery(const CashPoolQuery& query, const QVIniPlus& request, QVString& error) {
  for (const std::string_view section : query.checkSections) {
    // The unused slot of a one-section query; without the skip the request would be asked for a
    // section with an empty name.
    if (section.empty()) continue;
    if (request.GetSectionSize(QVString(std::string(section))) <= 0) {
      error = MissingInterfaceMessage(std::string(section));
      return -3;
    }
  }
  const QVString first(std::string(query.checkSections[0]));
  const QVString begin = request.GetField(first, std::string(query.beginField), 0);
  const QVString end = request.GetField(first, kEndDateField, 0);
  return CheckPeriod(query.dateRule, begin, end, error) ? 0 : -3;
}

QVString SendPagedCashPoolQuery(const CashPoolQuery& query, std::string_view code,
                                QVIniPlus& request, QVIniPlus& response) {
  return EasyCommPaged(std::string(code), request, response, std::string(query.checkSections[0]),
                       kContinuationKeyField, std::string(query.secondKeyField), true);
}

void RemoveCashPoolControlSections(const CashPoolQuery& query, QVIniPlus& response) {
  response.DeleteSection(kContinuationSection);
  // The section deleted is the one the paging ran on; after a single call it stays if the response
  // holds it.
  if (query.Paged()) response.DeleteSection(std::string(query.checkSections[0]));
}

int RunCashPoolQuery(const CashPoolQuery& query, QVIniPlus& request, QVIniPlus& response,
                     QVString& error) {
  if (CheckCashPoolQuery(query, request, error) != 0) return -3;
  const QVString failure = query.Paged()
                               ? SendPagedCashPoolQuery(query, query.hostCode, request, response)
                               : EasyComm(std::string(query.hostCode), request, response, true);
  if (!failure.empty()) {
    error = failure;
    // Leaves before the removal below, so a failed response keeps its control sections.
    return -1;
  }
  RemoveCashPoolControlSections(query, response);
  return 0;
}
