// The handlers of PBankBill that are not served yet: each answers -9 naming itself. A handler's
// own file replaces its line here.
#include "sdk/business/bank_bills/bank_bill_mgr.h"

namespace {

// Returns the same -9 as an unlisted name, so only the text tells them apart: "Method=" here,
// "FuncName=" there. The reply is left untouched.
int NotServedYet(const char* method, QVString& error) {
  error = QVString("Function is not supported by PBankBill Module. Method=") + method;
  return -9;
}

}  // namespace

// Several served names share this handler, and the text names the handler, not the function
// called: SDKNTWATANS and SDKNTDCILST both end in "Method=QueryPagedList".
int PBankBill::QueryPagedList(const QVString&, QVIniPlus&, QVIniPlus&, QVString& error) {
  return NotServedYet("QueryPagedList", error);
}
int PBankBill::QueryPendingAnswersEx(const QVString&, QVIniPlus&, QVIniPlus&, QVString& error) {
  return NotServedYet("QueryPendingAnswersEx", error);
}
int PBankBill::OperateDiscount(const QVString&, QVIniPlus&, QVIniPlus&, QVString& error) {
  return NotServedYet("OperateDiscount", error);
}
int PBankBill::CalculateDiscount(const QVString&, QVIniPlus&, QVIniPlus&, QVString& error) {
  return NotServedYet("CalculateDiscount", error);
}
int PBankBill::SaveAgreement(const QVString&, QVIniPlus&, QVIniPlus&, QVString& error) {
  return NotServedYet("SaveAgreement", error);
}
int PBankBill::DeleteAgreement(const QVString&, QVIniPlus&, QVIniPlus&, QVString& error) {
  return NotServedYet("DeleteAgreement", error);
}
int PBankBill::QueryAgreements(const QVString&, QVIniPlus&, QVIniPlus&, QVString& error) {
  return NotServedYet("QueryAgreements", error);
}
int PBankBill::QueryAgreementChanges(const QVString&, QVIniPlus&, QVIniPlus&, QVString& error) {
  return NotServedYet("QueryAgreementChanges", error);
}
// Answers before reading the request, so a missing section is not reported as -3 here.
int PBankBill::QueryAutoTransfers(const QVString&, QVIniPlus&, QVIniPlus&, QVString& error) {
  return NotServedYet("QueryAutoTransfers", error);
}
// NotServedYet returns -9, so the comparison is false and the caller sees a failed check with the
// text in error.
bool PBankBill::CheckFlagFields(const QVString&, QVProperty&, QVString& error) {
  return NotServedYet("CheckFlagFields", error) == 0;
}
// The frequency flag has no effect here, since no host call is made.
int PBankBill::RunPagedList(const QVString&, QVIniPlus&, QVIniPlus&, QVString& error, bool) {
  return NotServedYet("RunPagedList", error);
}
