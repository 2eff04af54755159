// Draft issue: the plain issue (NTECPOPR, NTECPMCT), the issue in settings form (NTECPSET) and
// the pledge sent together with an issue (NTGEPOPR). Each prepares the opening record of the
// draft (opening_info.h) and sends the request as one host transaction of its code.
#include "sdk/business/drafts/opening_info.h"
#include "sdk/business/drafts/qv_draft.h"
#include "sdk/hostcall/business_modes.h"
#include "sdk/hostcall/interface_helpers.h"

namespace {

constexpr char kBusinessModeSection[] = "NTBUSMODY";

// Whether the TRMFLG of every record is exactly "Y" or "N" (untrimmed, without default).
bool EveryTermFlagIsYesOrNo(const QVPropertyVector& records) {
  for (const QVProperty& record : records) {
    const QVString flag = record.GetValue("TRMFLG");
    if (flag != "Y" && flag != "N") return false;
  }
  return true;
}

}  // namespace

int CQVDraft::IssueDraft(const QVString& code, QVIniPlus& request, QVIniPlus& reply,
                         QVString& error) {
  const bool plain = code == "NTECPOPR";
  const QVString section = plain ? "NTOPNINFX" : "NTECPMCTX";
  request.PutField(section, "TKTTYP", plain ? "BCP" : "CCP", 0);
  if (!plain) request.PutField(section, "NETFLG", "E", 0);
  if (!CheckInterfaces(request, kBusinessModeSection + QVString(kInterfaceListSeparator) + section,
                       error)) {
    return -3;
  }
  if (!ResolveBusinessMode(request, kBusinessModeSection, BusinessCodeFor(code, "NTECPOPR"),
                           error)) {
    return -3;
  }
  if (!PrepareOpeningInfo(request, section, OpeningInfoOptions{}, error)) return -3;
  return PassThrough(code, request, reply, error, true);
}

int CQVDraft::IssueDraftSet(const QVString& code, QVIniPlus& request, QVIniPlus& reply,
                            QVString& error) {
  if (!CheckInterfaces(request, "NTBUSMODY; NTECPSETX1; NTECPSETX2", error)) return -3;
  const QVString businessCode = request.GetField(kBusinessModeSection, "BUSCOD", 0);
  if (!ResolveBusinessMode(request, kBusinessModeSection, businessCode, error)) return -3;
  OpeningInfoOptions options;
  options.testTermFlag = false;
  if (!PrepareOpeningInfo(request, "NTECPSETX1", options, error)) return -3;
  if (!EveryTermFlagIsYesOrNo(request.GetVecProperty("NTECPSETX2"))) {
    error = "SDKBL06";
    return -3;
  }
  return PassThrough(code, request, reply, error, true);
}

int CQVDraft::PledgeWithIssue(const QVString& code, QVIniPlus& request, QVIniPlus& reply,
                              QVString& error) {
  if (!CheckInterfaces(request, "NTGAGOPRX; NTTKTINFX; NTOPNINFX", error)) return -3;
  if (!ResolveBusinessMode(request, "NTGAGOPRX", BusinessCode(), error)) return -3;
  QVProperty pledge = request.GetProperty("NTGAGOPRX", 0);
  pledge["GAGAPP"] = "P";
  const QVString branch = pledge["BBKNBR"];
  const QVString account = pledge["TRSACC"];
  pledge["TRSACC"] = branch + account;
  pledge["ATHFLG"] = "N";
  request.PutProperty("NTGAGOPRX", pledge, 0);
  OpeningInfoOptions options;
  options.ticketType = "BCP";
  options.fillBankAddress = false;
  options.copyPledgeReference = true;
  if (!PrepareOpeningInfo(request, "NTOPNINFX", options, error)) return -3;
  return PassThrough(code, request, reply, error, true);
}
