// TOnlinePwdModifyFrm: the login password change dialog's logic. A logged-in user types the
// current password, the new one and the new one again (secure-input fields, at most 8
// characters, blanks at the ends removed); the dialog checks them, sends NTMDFPWD and, once the
// host accepted, keeps the new password as the user's stored password (SYS:USER:ONLINEPWD) for a
// later login without dialog, in the scrambled form the online login keeps. Both passwords
// reach the host as typed (the channel enciphers every exchange).
//
// Controls: PwdEd, NewPwdEd, ConfNewPwdEd, OkBtn, CancelBtn. kModalOk after a change.
// The dialog's thread only.
#pragma once

#include <cstdint>
#include <string>

#include "forms/form_logic.h"

namespace base {

class TOnlinePwdModifyFrm : public forms::FormLogic {
 public:
  TOnlinePwdModifyFrm(forms::FormView& view, uint64_t owner, const std::string& loginName);

  void PwdEdExit();
  void OkBtnClick();
  void CancelBtnClick() { SetModalResult(forms::kModalCancel); }
  // At least minimum characters, digits only (and not simple with checkSimple); skipped for an
  // empty field or while the user leaves through the cancel button.
  bool CheckPwdEdit(const std::string& edit, const std::string& cancelButton, int minimum,
                    bool checkSimple);
  // The last refusal or failure shown, for a dialog that repeats it when it asks again.
  const std::string& LastError() const { return lastError_; }

 private:
  void ShowError(const std::string& text);

  std::string m_strLoginName;
  std::string lastError_;
};

}  // namespace base
