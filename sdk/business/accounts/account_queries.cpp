// The packet form of the account list, account information and transaction history queries:
// the first record of the input section goes to the fixed-argument function of the same name,
// and what comes back becomes the output section. GetAccInfo with several records queries every
// account itself under one call-frequency check.
#include "framework/types/qv_property_vector.h"
#include "sdk/business/accounts/acc_mgr.h"
#include "sdk/business/accounts/acc_mgr_sections.h"
#include "sdk/business/legacy/accounts.h"
#include "sdk/dispatch/xml_comm.h"
#include "sdk/hostcall/call_frequency.h"

namespace {

constexpr char kAccountInfoInput[] = "SDKACINFX";
constexpr char kAccountInfoOutput[] = "NTQACINFZ";

// The first record of the input section handed to the legacy function; its list, when it holds
// records, becomes the output section.
int ListThroughLegacyFunction(const QVIniPlus& request, QVIniPlus& response, QVString& error,
                              const char* inputSection, const char* legacyName,
                              const char* outputSection) {
  QVProperty record;
  if (!acc_mgr::FirstRecord(request, inputSection, record, error)) return -3;
  QVPropertyVector list;
  const int result = CallLegacyFunction(legacyName, record, list, error);
  acc_mgr::ReplaceSection(response, outputSection, list, true);
  return result;
}

}  // namespace

int AccMgr::ListAccounts(const QVIniPlus& request, QVIniPlus& response, QVString& error) {
  return ListThroughLegacyFunction(request, response, error, "SDKACLSTX", "ListAccount",
                                   "NTQACLSTZ");
}

int AccMgr::GetTransactionInfo(const QVIniPlus& request, QVIniPlus& response, QVString& error) {
  return ListThroughLegacyFunction(request, response, error, "SDKTSINFX", "GetTransInfo",
                                   "NTQTSINFZ");
}

int AccMgr::GetAccountInfo(const QVIniPlus& request, QVIniPlus& response, QVString& error) {
  QVProperty record;
  if (!acc_mgr::FirstRecord(request, kAccountInfoInput, record, error)) return -3;
  if (request.GetSectionSize(kAccountInfoInput) == 1) {
    QVProperty answer = record;
    QVPropertyVector unused;
    const int result = CallLegacyFunction("GetAccInfo", answer, unused, error);
    // After a failure the request's own fields are answered.
    if (result != 0) answer = record;
    if (!answer.empty()) response.PutProperty(kAccountInfoOutput, answer, 0);
    return result;
  }
  error = CheckCallFrequency(FREQ_QUERY);
  if (!error.empty()) return -5;
  QVIniPlus batch = request;
  const int result = QueryAccountInfoBatch(batch, response, error);
  StampCallFrequency(FREQ_QUERY);
  return result;
}
