// Cash requests on a held draft (NTCSHOPR under the first business code, NTCHMHOR under the
// second): the business mode resolved in the operation section, then its flags checked, the
// transfer account emptied and ATHFLG "N", and one exchange of the code.
#include "sdk/business/drafts/qv_draft.h"
#include "sdk/hostcall/business_modes.h"
#include "sdk/hostcall/interface_helpers.h"

namespace {

// The first failed check of record 0 of the operation section, or the empty text.
QVString CashRequestFault(QVProperty& record) {
  const QVString cashFlag = record["ACTFLG"];
  if (cashFlag != "Y" && cashFlag != "N") return "SDKBL01";
  if (cashFlag == "Y" && record["CRTBBK"].Trim().empty()) return "SDKBL02";
  const QVString kind = record["CSHAPP"];
  if (kind != "A" && kind != "B") return "SDKBL03";
  return QVString();
}

}  // namespace

int CQVDraft::RequestCash(const QVString& code, QVIniPlus& request, QVIniPlus& reply,
                          QVString& error) {
  const QVString section = code == "NTCSHOPR" ? "NTCSHOPRX" : "NTCHMHORX";
  if (!CheckInterfaces(request, section + kInterfaceListSeparator + "NTTKTINFX", error)) {
    return -3;
  }
  if (!ResolveBusinessMode(request, section, BusinessCodeFor(code, "NTCSHOPR"), error)) return -3;
  QVProperty record = request.GetProperty(section, 0);
  const QVString fault = CashRequestFault(record);
  if (!fault.empty()) {
    error = fault;
    return -3;
  }
  record["TRSACC"] = "";
  record["ATHFLG"] = "N";
  request.PutProperty(section, record, 0);
  return PassThrough(code, request, reply, error, true);
}
