// TOnlineLoginFrm: the online login dialog's logic. It prepares the secure envelope and the
// channel through the login engine, takes the login name, the login password and, for a
// certificate login with a typed PIN, the key PIN, sends the host login and leaves the login's
// values in the store (SYS:USER:LOGINNAME, ONLINEPWD, ICCPWD, STATUS 1). The mode (password or
// certificate) lives in SYS:USER:CERTLOGIN.
//
// Controls: LgnTyp (mode switch label), LoginBtn, ExitBtn, IccPwdLb, LgnNamCbx, LgnPwdEd,
// IccPwdEd, btnCommConfig, lbFingerPrintTip. Heights: 170 password mode, 190 certificate mode,
// 180 certificate mode with a fingerprint key (no PIN typed: the key's fixed PIN, setting
// FingerprintKeyPin, stands in).
//
// Results: kModalOk after a login; kModalCancel through ExitBtn, closing, or a failed
// preparation. ResultText() is what the caller reports: "BAS0069" at the start, the
// preparation's error text after a failed preparation, empty after a login.
//
// The login's thread only; the engine keeps its state per thread.
#pragma once

#include <cstdint>
#include <string>

#include "forms/form_logic.h"

namespace base {

// Removes from both ends of text every character that occurs in chars.
void TrimChars(std::string& text, const std::string& chars);

class TOnlineLoginFrm : public forms::FormLogic {
 public:
  TOnlineLoginFrm(forms::FormView& view, uint64_t owner);
  // Releases the envelope and the channel when nobody is logged in.
  ~TOnlineLoginFrm() override;

  void InitForm() override;
  void SetLoginMode(bool certLogin);
  void LgnTypClick();
  // sender: the control that was clicked, empty for none.
  void LoginBtnClick(const std::string& sender);
  void ExitBtnClick();
  void FormKeyDown(const std::string& sender, int key);
  void btnCommConfigClick();
  void LgnPwdEdExit();
  void IccPwdEdExit();

  const std::string& ResultText() const { return m_strResult; }
  // The text of the last failure shown (a message id or the engine's text), for a dialog that
  // repeats the reason when it asks again.
  const std::string& LastError() const { return lastError_; }

 private:
  void ShowError(const std::string& text);
  // Shows the message, focuses the control: the login stops.
  void Refuse(const std::string& id, const std::string& control);

  std::string m_strSelectedName;
  std::string m_strResult = "BAS0069";
  std::string lastError_;
};

}  // namespace base
