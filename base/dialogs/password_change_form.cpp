/*
 * Checks a login password change, sends it to the host and stores the new password only once the
 * host step has returned. CheckPwdEdit is the shared format rule: PwdEdExit runs it when the
 * current password's field is left, OkBtnClick runs it on the new password after its own empty and
 * equality checks. Refusals and failures pass through ShowError, so LastError() keeps the text
 * last shown.
 */
#include "base/dialogs/password_change_form.h"

#include "base/dialogs/host_steps.h"
#include "base/engine_objects.h"
#include "base/key_rules.h"
#include "base/scramble_password.h"
#include "base/secret_codec.h"
#include "framework/common/common_helpers.h"
#include "framework/system/manager_helpers.h"
#include "framework/system/sys_info.h"
#include "framework/text/validators.h"
#include "framework/types/str_util.h"
#include "framework/types/t_exception.h"

namespace base {
namespace {

// Both the fields' length limit and the minimum given to CheckPwdEdit, so only exactly eight
// digits pass.
constexpr int kPasswordLength = 8;

}  // namespace

TOnlinePwdModifyFrm::TOnlinePwdModifyFrm(forms::FormView& view, uint64_t owner,
                                         const std::string& loginName)
    : forms::FormLogic(view, owner), m_strLoginName(loginName) {
  for (const char* field : {"PwdEd", "NewPwdEd", "ConfNewPwdEd"}) {
    view_.SetMaxLength(field, kPasswordLength);
  }
}

bool TOnlinePwdModifyFrm::CheckPwdEdit(const std::string& edit, const std::string& cancelButton,
                                       int minimum, bool checkSimple) {
  const std::string value = StrUtil::Trim(view_.Text(edit));
  // The skip returns true, so a caller that needs a value has to test for empty first, as
  // OkBtnClick does.
  if (value.empty() || view_.ActiveControl() == cancelButton) return true;
  std::string message;
  if (static_cast<int>(value.size()) >= minimum && IsAllDigit(value)) {
    if (checkSimple && IsSimplePasswd(value)) message = "QVMF007";
  } else {
    // The minimum follows the id: "12345" or "1234567a" against 8 gives "QVMF006  ;8".
    message = "QVMF006  ;" + std::to_string(minimum);
  }
  if (message.empty()) return true;
  ShowError(message);
  FocusAfterRefusal(edit);
  return false;
}

void TOnlinePwdModifyFrm::ShowError(const std::string& text) {
  lastError_ = text;
  ShowErrorMessage(text, "");
}

void TOnlinePwdModifyFrm::PwdEdExit() {
  CheckPwdEdit("PwdEd", "CancelBtn", kPasswordLength, false);
}

void TOnlinePwdModifyFrm::OkBtnClick() {
  const std::string current = StrUtil::Trim(view_.Text("PwdEd"));
  const std::string typed = StrUtil::Trim(view_.Text("NewPwdEd"));
  const std::string confirmation = StrUtil::Trim(view_.Text("ConfNewPwdEd"));
  // The first refusal ends the check: its focus move starts no field's exit check.
  const auto refuse = [this](const char* id, const char* control) {
    ShowError(id);
    FocusAfterRefusal(control);
  };
  if (current.empty()) return refuse("BAS0074", "PwdEd");
  if (typed.empty()) return refuse("BAS0075", "NewPwdEd");
  if (confirmation.empty()) return refuse("BAS0076", "ConfNewPwdEd");
  if (typed != confirmation) return refuse("BAS0077", "NewPwdEd");
  // The confirmation equals typed by now, so one format check covers both.
  if (!CheckPwdEdit("NewPwdEd", "CancelBtn", kPasswordLength, false)) return;
  SetStatusText("BAS0078");
  try {
    // Both passwords travel as typed (the channel enciphers every exchange). The stored form
    // is the scrambled one the online login keeps, so that a later login without the dialog
    // sends what the online login would.
    const std::string storedPassword = EncodeSecret(ScramblePassword(typed));
    // The stored form is encoded before this step, so a failure there stops the change before the
    // host hears of it.
    HostRecordStep(kModeLoggedIn, "NTMDFPWD", "NTMDFPWDX",
                   {{"LGNNAM", m_strLoginName}, {"LGNPWD", current}, {"NEWPWD", typed}});
    // Reached only when the host step threw nothing; otherwise the old stored password stays.
    Info().UserInfo.SetOnlinePwd(storedPassword);
    ShowInfoMessage("BAS0079", "");
    SetModalResult(forms::kModalOk);
  } catch (const TException& e) {
    ShowError(e.GetMessage());
  }
  SetStatusText("");
}

}  // namespace base
