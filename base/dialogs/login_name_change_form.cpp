/*
 * Changes the login name of the running login. The OK handler reads the three name controls and
 * refuses bad input one case at a time. Only then does it send the change to the host, and it
 * takes over the new name after the host step returned. The user-number test is also used by other
 * dialogs.
 */
#include "base/dialogs/login_name_change_form.h"

#include "base/dialogs/form_controls.h"
#include "base/dialogs/host_steps.h"
#include "base/engine_objects.h"
#include "base/key_rules.h"
#include "forms/form_view_controls.h"
#include "framework/common/common_helpers.h"
#include "framework/system/manager_helpers.h"
#include "framework/system/sys_info.h"
#include "framework/text/validators.h"
#include "framework/types/t_exception.h"

namespace base {

bool IsBankUserNumberForm(const std::string& name) {
  // For example, N1024 has the form, while N10a4 and n1024 do not.
  return !name.empty() && name[0] == 'N' && IsAllDigit(name.substr(1));
}

TModifyLoginNameFrm::TModifyLoginNameFrm(forms::FormView& view, uint64_t owner,
                                         const std::string& loginName)
    : forms::FormLogic(view, owner) {
  view_.SetText("CurName", loginName);
}

// Reads and trims the control itself, so a caller passes the control's name and not its text.
bool TModifyLoginNameFrm::CheckNewName(const std::string& edit) {
  const std::string name = forms::TrimControlText(view_.Text(edit));
  const char* refusal = nullptr;
  if (IsBankUserNumberForm(name)) {
    refusal = "BAS0067";
  } else if (!IsLegalName(name)) {
    refusal = "BAS0068";
  }
  if (refusal == nullptr) return true;
  ShowErrorMessage(refusal, "");
  view_.SetFocus(edit);
  return false;
}

void TModifyLoginNameFrm::OkBtnClick() {
  const std::string current = view_.Text("CurName");
  const std::string name = forms::TrimControlText(view_.Text("NewNameEd"));
  const std::string confirmation = forms::TrimControlText(view_.Text("ConfNewNameEd"));
  const auto refuse = [this](const char* id, const char* control) {
    ShowErrorMessage(id, "");
    view_.SetFocus(control);
  };
  if (name.empty()) return refuse("BAS0061", "NewNameEd");
  if (confirmation.empty()) return refuse("BAS0062", "ConfNewNameEd");
  if (name != confirmation) return refuse("BAS0063", "NewNameEd");
  if (name == current) return refuse("BAS0064", "NewNameEd");
  if (!CheckNewName("NewNameEd")) return;
  SetStatusText("BAS0065");
  try {
    // A TException here skips the lines below it, so the stored login name and the modal result
    // stay unchanged and the dialog remains open for another try.
    HostRecordStep(kModeLoggedIn, "NTMDFLGN", "NTMDFLGNX", {{"LGNNAM", current}, {"NEWLGN", name}});
    ShowInfoMessage("BAS0066", "");
    Info().UserInfo.SetLoginName(name);
    SetModalResult(forms::kModalOk);
  } catch (const TException& e) {
    ShowErrorMessage(e.GetMessage(), "");
  }
  SetStatusText("");
}

}  // namespace base
