// SDKCSFDFBRT: the electronic receipts of one of the user's accounts as records, each completed
// with the item code under which the bank prints it (ITMCOD, from the print-control records).
#include <map>
#include <string>

#include "sdk/business/accounts/acc_mgr.h"
#include "sdk/business/accounts/receipt_criteria.h"
#include "sdk/hostcall/host_call_wrappers.h"

namespace {

constexpr char kReceiptSection[] = "CSRRCFDFZ1";
constexpr char kPrintControlSection[] = "$PRTCTL$";

// Print-instance number -> item code; a later record of the same instance wins.
std::map<std::string, std::string> ItemCodes(const QVIniPlus& response) {
  std::map<std::string, std::string> codes;
  for (const QVProperty& control : response.GetVecProperty(kPrintControlSection)) {
    const QVString instance = control.GetValue("IstNbr");
    if (!instance.empty()) codes[instance] = control.GetValue("ItmCod");
  }
  return codes;
}

}  // namespace

int AccMgr::QueryReceipts(const QVIniPlus& request, QVIniPlus& response, QVString& error) {
  QVProperty criteria;
  const int checked = CheckReceiptCriteria(request, ReceiptCriteriaRules{}, criteria, error);
  if (checked != 0) return checked;
  criteria["PRTFLG"] = "1";
  QVIniPlus sent = request;
  sent.PutProperty(kReceiptCriteriaSection, criteria, 0);
  error = EasyCommMode(COMM_MODE_NORMAL, "CSFDFBRT", sent, response, true);
  if (!error.empty()) return -1;

  const std::map<std::string, std::string> codes = ItemCodes(response);
  QVPropertyVector receipts = response.GetVecProperty(kReceiptSection);
  for (QVProperty& receipt : receipts) {
    const auto code = codes.find(receipt.GetValue("ISTNBR"));
    receipt["ITMCOD"] = code == codes.end() ? std::string() : code->second;
  }
  if (response.IsSectionExist(kReceiptSection)) response.SetVecProperty(kReceiptSection, receipts);
  response.DeleteSection(kReceiptCriteriaSection);
  response.DeleteSection(kContinuationSection);
  return 0;
}
