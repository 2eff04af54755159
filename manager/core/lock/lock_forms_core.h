// The logic of the three dialogs around the lock password, without widgets: the lock screen
// (unlock), the first password and the change of the password. A widget layer binds each button's
// click to the handler of the same name and gives the core a view of its password fields.
//
// Every refusal is one error box by message id (ShowErrorMessage) and leaves the dialog open;
// nothing is written before the checks have passed. Success closes the dialog with OK. The option
// LockPwdSet records whether a password is set: "TRUE" after a first password, "FALSE" after a
// change to an empty one. Failed attempts are neither counted nor limited.
//
// Threads: the main thread only.
#pragma once

#include <string>

#include "manager/core/lock/lock_password_file.h"

namespace manager {

// The password fields of the dialogs, by their names on the forms.
enum class LockField {
  edPwd,       // lock screen and first password
  edPwdRe,     // first password, repeated
  edOldPwd,    // change: the current password
  edNewPwd,    // change: the new password
  edNewCfPwd,  // change: the new password, repeated
};

// What a lock dialog shows and what the operator typed.
class LockDialogView {
 public:
  virtual ~LockDialogView() = default;
  // The field's value as the secure-input control gives it.
  virtual std::u16string Typed(LockField field) = 0;
  virtual void Focus(LockField field) = 0;
  // Closes the dialog with the modal result OK.
  virtual void CloseWithOk() = 0;
};

// The lock screen: closes with OK only for the stored password (SDKM052 empty, SDKM054 the file
// cannot be read, SDKM053 wrong, letter case included).
class LockFormCore {
 public:
  LockFormCore(LockDialogView& view, const LockPasswordFile& file) : view_(view), file_(file) {}
  void btnOkClick();

 private:
  LockDialogView& view_;
  const LockPasswordFile& file_;
};

// The first password: both fields filled (SDKM055) and equal (SDKM068), then written (SDKM070 on
// failure); LockPwdSet "TRUE", information SDKM069. An existing file is overwritten.
class LockPwdNewFormCore {
 public:
  LockPwdNewFormCore(LockDialogView& view, const LockPasswordFile& file)
      : view_(view), file_(file) {}
  void btnSetClick();

 private:
  LockDialogView& view_;
  const LockPasswordFile& file_;
};

// The change: the old password filled (SDKM055), the new one and its repetition equal (SDKM056,
// both may be empty), the file read (SDKM054) and matching the old one (SDKM057), the new one
// written (SDKM059); information SDKM058, and LockPwdSet "FALSE" for an empty new password.
class LockPwdChgFormCore {
 public:
  LockPwdChgFormCore(LockDialogView& view, const LockPasswordFile& file)
      : view_(view), file_(file) {}
  void btnChangeClick();

 private:
  LockDialogView& view_;
  const LockPasswordFile& file_;
};

}  // namespace manager
