// TCertViewFrm: the certificate view dialog's logic, with its key operations. It shows the login
// certificate (the store's SYS:USER:CERT, read field by field through the crypto binding): a
// general text in NormalMo and eight fields in DetailLview, whose selected field's lines go into
// DetailMo. The key operations: renewal at the bank (RenewBtnClick), download of the renewed
// certificates into the key (DownloadBtnClick, which rebuilds the view), the certificate's state
// at the bank (StatusBtnClick), and the key PIN change (btnCertMgrClick).
//
// The view is built by InitForm (after a check that the inserted key is the login's key) and
// again after each download; a failed build changes nothing. InitForm's failure is shown and
// closes the dialog (kModalCancel); OkBtn ends it with kModalOk.
//
// Controls: NormalMo, DetailLview, DetailMo, OkBtn, RenewBtn, DownloadBtn, StatusBtn, btnCertMgr.
// The dialog's thread only; renewal and status query open and close the thread's channel, and
// each of the three bank operations refreshes the server list first.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "forms/form_logic.h"

namespace base {

// Upper-case hexadecimal of the bytes in groups of four digits, one blank between groups.
std::string GroupedHex(const std::string& bytes);
// The name of the key algorithm of a DER public key: RSA 2048 or 1024, SM2, empty for another
// sequence, "未知" (code page 936) for anything else.
std::string KeyAlgorithmName(const std::string& publicKey);
// The bank extension's value: Base64 text whose first 6 decoded bytes are a header, cut at the
// first zero byte; empty for a text of fewer than 7 characters.
std::string BankExtensionValue(const std::string& extension);

class TCertViewFrm : public forms::FormLogic {
 public:
  TCertViewFrm(forms::FormView& view, uint64_t owner, bool withKeyButtons);
  ~TCertViewFrm() override;

  void InitForm() override;
  // TException (MessageWithCode of BAS0018) for a certificate without version.
  void BuildCertView();

  // item: the caption of the row whose selection changed.
  void DetailLviewSelectItem(const std::string& item, bool selected);
  void btnCertMgrClick();
  void OkBtnClick() { SetModalResult(forms::kModalOk); }
  void RenewBtnClick();
  void DownloadBtnClick();
  void StatusBtnClick();

 private:
  // Status BAS0034 and the route outside a login (CreateCommRouteOutsideLogin).
  void OpenRoute();
  bool CheckRenewState();
  bool IsHostCertCurrent();
  void CheckKeyCert();
  void SubmitRenewal();

  std::map<std::string, std::vector<std::string>> DetailMap;
};

}  // namespace base
