// SDKCSFDFBRTIMG and SDKCSFDFBRTIMGEX: the receipts of one account drawn as JPEG images in the
// receipt folder. The receipt list (CSFDFBRT) names each receipt's transaction sequence, the
// print-description dialogue (CSFDFBRT in mode 2008) brings what the renderer draws, and the
// asynchronous receipts follow. The EX name asks the host for the print permission (NTECOAUT)
// in place of the account-list check.
#include <string>

#include "framework/bindings/t_qv_com.h"
#include "framework/log/framework_log.h"
#include "framework/system/t_local_file.h"
#include "framework/types/t_exception.h"
#include "qvplatform/literal_text.h"
#include "sdk/business/accounts/acc_mgr.h"
#include "sdk/business/accounts/acc_mgr_sections.h"
#include "sdk/business/accounts/document_files.h"
#include "sdk/business/accounts/receipt_criteria.h"
#include "sdk/business/legacy/legacy_services.h"
#include "sdk/hostcall/exchange_bound.h"
#include "sdk/hostcall/host_call_wrappers.h"

namespace {

const char* const kPictures[] = {"WatermarkLogoLight.gif", "ZRTLogo.gif", "Cachet.gif"};

// NTECOAUT for the print right of the account; 0, or -1 / -9 with the error.
int CheckPrintPermission(const QVIniPlus& request, const QVString& account, QVString& error) {
  QVProperty info = request.GetProperty("INFO", 0);
  info["FUNNAM"] = "NTECOAUT";
  QVIniPlus permission;
  permission.PutProperty("INFO", info, 0);
  QVProperty business;
  business["BUSCOD"] = "N36110";
  business["BUSMOD"] = "";
  permission.PutProperty("NTBUSMODY", business, 0);
  QVProperty check;
  check["CHKTYP"] = "PRT";
  check["ACCNBR"] = account;
  permission.PutProperty("NTECOAUTX1", check, 0);
  QVIniPlus reply;
  try {
    legacy::HostLink().Comm(COMM_MODE_NORMAL, "NTECOAUT", permission, reply);
  } catch (const TException& e) {
    error = e.GetMessage();
    return -1;
  }
  if (reply.GetField("NTECOAUTZ1", "AUTFLG", 0) != "Y") {
    error = platform::Cp936(u8"权限检查不通过！");
    return -9;
  }
  return 0;
}

bool PicturesPresent() {
  const std::string folder = TLocalFile().GetImgDir();
  for (const char* picture : kPictures) {
    if (!acc_mgr::DocumentFileSystem().Exists(folder + picture)) return false;
  }
  return true;
}

}  // namespace

int AccMgr::QueryReceiptImages(const QVIniPlus& request, QVIniPlus& response, QVString& error,
                               bool extended) {
  QVProperty criteria;
  ReceiptCriteriaRules rules;
  rules.limitSpan = true;
  rules.requireOwnAccount = !extended;
  if (extended) {
    // The permission comes right after the account's form and before the dates.
    ReceiptCriteriaRules formOnly = rules;
    formOnly.stopAfterAccountForm = true;
    const int formed = CheckReceiptCriteria(request, formOnly, criteria, error);
    if (formed != 0) return formed;
    const int permitted = CheckPrintPermission(request, criteria["EACNBR"], error);
    if (permitted != 0) return permitted;
  }
  const int checked = CheckReceiptCriteria(request, rules, criteria, error);
  if (checked != 0) return checked;
  criteria["PRTFLG"] = "1";
  if (!PicturesPresent()) {
    error = "SDKM198";
    return -9;
  }
  const std::string receipts = TLocalFile().GetReceiptDir();
  if (!acc_mgr::DocumentFileSystem().Exists(receipts)) {
    acc_mgr::DocumentFileSystem().CreateFolder(receipts);
  }

  QVIniPlus sent = request;
  sent.PutProperty(kReceiptCriteriaSection, criteria, 0);
  QVIniPlus list;
  error = EasyCommMode(COMM_MODE_NORMAL, "CSFDFBRT", sent, list, true);
  if (!error.empty()) return -1;
  QVProperty istnbrToTrsseq;
  for (const QVProperty& receipt : list.GetVecProperty("CSRRCFDFZ1")) {
    istnbrToTrsseq[receipt.GetValue("ISTNBR")] = receipt.GetValue("TRSSEQ");
  }
  acc_mgr::ReplaceWithRecord(sent, kReceiptCriteriaSection, criteria);

  ClearReceiptImageList();
  ExchangeBound bound("CSFDFBRT");
  QVString flag;
  try {
    do {
      QVIniPlus printInfo;
      flag.clear();
      if (!CommWithDialogue(COMM_MODE_CERT, "CSFDFBRT", sent, printInfo, flag, error)) {
        LogError(error);
        error.clear();
        break;
      }
      if (!printInfo.IsSectionExist("@@PRTINF1")) {
        error = "SDKM197";
        return -9;
      }
      RenderReceiptImages(sent, printInfo, istnbrToTrsseq, false);
      if (flag == "Y") {
        const QVString stop = bound.Continue();
        if (!stop.empty()) {
          LogError(stop);
          break;
        }
      }
    } while (flag == "Y");
  } catch (const TException& e) {
    // A picture that cannot be read or an image that cannot be written.
    error = e.GetMessage();
    return -9;
  }
  return RequestAsyncReceiptImages(sent, response, error);
}
