/*
 * Checks what was typed, step by step, and closes the dialog with OK only at the end of a handler.
 * Each failed check shows its box and returns at once, so the order of the checks decides which
 * message appears when several things are wrong. Field texts come in through Password, and the
 * stored password is read and written through LockPasswordFile.
 */
#include "manager/core/lock/lock_forms_core.h"

#include "forms/form_view_controls.h"
#include "framework/common/common_helpers.h"
#include "framework/system/manager_helpers.h"
#include "manager/core/options/manager_options.h"

namespace manager {
namespace {

// The error box of a refusal: the message of the id, no caption.
void Refuse(const char* id) { ShowErrorMessage(id, ""); }

// What the operator typed into the field, as the dialogs compare it.
std::string Password(const forms::FormView& view, const char* field) {
  // New passwords and unlock attempts are both trimmed here, so " abc " is stored as "abc" and
  // matches either spelling later. A field of blanks counts as empty.
  return forms::TrimControlText(view.Text(field));
}

}  // namespace

void LockFormCore::btnOkClick() {
  const std::string typed = Password(view_, "edPwd");
  // Tested before the file is read, so that typing nothing can never match an empty stored
  // password.
  if (typed.empty()) {
    Refuse("SDKM052");
    return;
  }
  std::string stored;
  if (!file_.Read(stored)) {
    Refuse("SDKM054");
    return;
  }
  if (typed != stored) {
    Refuse("SDKM053");
    return;
  }
  view_.SetModalResult(forms::kModalOk);
}

void LockPwdNewFormCore::btnSetClick() {
  const std::string password = Password(view_, "edPwd");
  const std::string again = Password(view_, "edPwdRe");
  if (password.empty() || again.empty()) {
    Refuse("SDKM055");
    return;
  }
  if (password != again) {
    Refuse("SDKM068");
    return;
  }
  // This replaces the file's content without reading the old one.
  if (!file_.Write(password)) {
    Refuse("SDKM070");
    return;
  }
  // Set only after the write succeeded, otherwise the option would announce a password that was
  // not stored.
  SetOption(kOptLockPwdSet, "TRUE");
  ShowInfoMessage("SDKM069", "");
  view_.SetModalResult(forms::kModalOk);
}

void LockPwdChgFormCore::btnChangeClick() {
  const std::string old = Password(view_, "edOldPwd");
  const std::string fresh = Password(view_, "edNewPwd");
  const std::string again = Password(view_, "edNewCfPwd");
  if (old.empty()) {
    Refuse("SDKM055");
    view_.SetFocus("edOldPwd");
    return;
  }
  // Two empty fields are equal and pass, which is how the password is removed.
  if (fresh != again) {
    Refuse("SDKM056");
    view_.SetFocus("edNewPwd");
    return;
  }
  std::string stored;
  if (!file_.Read(stored)) {
    Refuse("SDKM054");
    return;
  }
  // The comparison must come before Write, so that a wrong old password leaves the file as it was.
  if (old != stored) {
    Refuse("SDKM057");
    return;
  }
  if (!file_.Write(fresh)) {
    Refuse("SDKM059");
    return;
  }
  ShowInfoMessage("SDKM058", "");
  // A non-empty new password leaves the option at the value it had.
  if (fresh.empty()) SetOption(kOptLockPwdSet, "FALSE");
  view_.SetModalResult(forms::kModalOk);
}

}  // namespace manager
