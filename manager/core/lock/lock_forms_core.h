// The logic of the three dialogs around the lock password, without widgets: the lock screen
// (unlock), the first password and the change of the password. Each works on its form's FormView
// (forms/form_view.h): the password fields by their names on the forms (edPwd, edPwdRe on the lock
// screen and the first password; edOldPwd, edNewPwd, edNewCfPwd on the change), each read as the
// secure-input field's Value in the active code page without the characters of codes up to 32 at
// both ends. The widget form (manager/forms/lock/) binds each button's click to the handler of the
// same name; tests run the same logic on a MemoryFormView.
//
// Every refusal is one error box by message id (ShowErrorMessage) and leaves the dialog open;
// nothing is written before the checks have passed. Success closes the dialog with OK. The option
// LockPwdSet records whether a password is set: "TRUE" after a first password, "FALSE" after a
// change to an empty one. Failed attempts are neither counted nor limited.
//
// Threads: the main thread only.
#pragma once

#include <string>

#include "forms/form_view.h"
#include "manager/core/lock/lock_password_file.h"

namespace manager {

// The lock screen: closes with OK only for the stored password (SDKM052 empty, SDKM054 the file
// cannot be read, SDKM053 wrong, letter case included).
class LockFormCore {
 public:
  LockFormCore(forms::FormView& view, const LockPasswordFile& file) : view_(view), file_(file) {}
  void btnOkClick();

 private:
  forms::FormView& view_;
  const LockPasswordFile& file_;
};

// The first password: both fields filled (SDKM055) and equal (SDKM068), then written (SDKM070 on
// failure); LockPwdSet "TRUE", information SDKM069. An existing file is overwritten.
class LockPwdNewFormCore {
 public:
  LockPwdNewFormCore(forms::FormView& view, const LockPasswordFile& file)
      : view_(view), file_(file) {}
  void btnSetClick();

 private:
  forms::FormView& view_;
  const LockPasswordFile& file_;
};

// The change: the old password filled (SDKM055), the new one and its repetition equal (SDKM056,
// both may be empty), the file read (SDKM054) and matching the old one (SDKM057), the new one
// written (SDKM059); information SDKM058, and LockPwdSet "FALSE" for an empty new password.
class LockPwdChgFormCore {
 public:
  LockPwdChgFormCore(forms::FormView& view, const LockPasswordFile& file)
      : view_(view), file_(file) {}
  void btnChangeClick();

 private:
  forms::FormView& view_;
  const LockPasswordFile& file_;
};

}  // namespace manager
