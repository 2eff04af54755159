// TOfflineLoginFrm: the key-PIN login dialog's logic. The user types the key's PIN (a fingerprint
// key needs none: its fixed PIN stands in and the login starts by itself); the key is opened
// through the crypto library, its number and certificate are read, and a key-only login is
// recorded (SYS:USER:ICNO, CERT, STATUS 2, CERTLOGIN, ICCPWD), with the parameter files loaded and
// the key's data folders set. No host transaction. A key without a certificate is registered
// first (new key registration, without its PIN step); the login goes on only when it completed.
//
// Controls: ICPWLb, LoginBtn, ExitBtn, IccPwdEd, lbFingerPrintTip.
// Results: kModalOk after the login (also when the parameter files failed, which is shown);
// kModalCancel through ExitBtn, closing, or an incomplete registration. ResultText() stays empty.
//
// The login's thread only.
#pragma once

#include <cstdint>
#include <string>

#include "forms/form_logic.h"

namespace base {

class TOfflineLoginFrm : public forms::FormLogic {
 public:
  TOfflineLoginFrm(forms::FormView& view, uint64_t owner);

  // Creates the envelope (a failure leaves as TException); a fingerprint key logs in at once.
  void InitForm() override;
  void LoginBtnClick(const std::string& sender);
  void ExitBtnClick() { SetModalResult(forms::kModalCancel); }
  void FormKeyDown(const std::string& sender, int key);

  const std::string& ResultText() const { return m_strResult; }

 private:
  std::string m_strResult;
};

}  // namespace base
