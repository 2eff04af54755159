#include "base/dialogs/dialog_runners.h"

#include <memory>
#include <optional>

#include "base/dialogs/cert_view_form.h"
#include "base/dialogs/comm_config_form.h"
#include "base/dialogs/contact_tip_form.h"
#include "base/dialogs/key_pin_login_form.h"
#include "base/dialogs/new_key_registration_form.h"
#include "base/dialogs/online_login_events.h"
#include "base/dialogs/online_login_form.h"
#include "base/dialogs/password_change_form.h"
#include "base/engine_objects.h"
#include "forms/form_host.h"
#include "forms/memory_form_view.h"
#include "framework/common/common_helpers.h"
#include "framework/system/sys_info.h"
#include "framework/types/t_exception.h"
#include "qvplatform/login_dialogs.h"
#include "qvplatform/user_interface.h"

namespace base {

int RunCommConfigDialog(uint64_t owner) {
  forms::MemoryFormView view;
  TComParmCfgFrm form(view, owner);
  platform::ServerChoicePrompt prompt;
  for (const auto& [index, name] : form.Servers()) {
    prompt.server_names.push_back(name);
    if (index == view.ItemIndex("cbxServers")) prompt.selected_name = name;
  }
  prompt.owner = owner;
  const std::optional<std::string> chosen =
      platform::InstalledLoginDialogs()->AskServerChoice(prompt);
  if (!chosen) return forms::kModalCancel;
  for (const auto& [index, name] : form.Servers()) {
    if (name != *chosen) continue;
    view.SetItemIndex("cbxServers", index);
    form.OkBtnClick();
    return form.ModalResult() == forms::kModalOk ? forms::kModalOk : forms::kModalCancel;
  }
  // A name the list does not hold cannot be selected.
  return forms::kModalCancel;
}

bool RunNewKeyRegistrationDialog(uint64_t owner, bool setPin) {
  forms::MemoryFormView view;
  TNewKeyRegistrationFrm form(view, owner);
  form.m_bSetPin = setPin;
  form.InitForm();
  const std::shared_ptr<platform::LoginDialogs> dialogs = platform::InstalledLoginDialogs();
  platform::KeyRegistrationPrompt prompt;
  prompt.pin_asked = setPin;
  prompt.owner = owner;
  while (form.ModalResult() == forms::kModalNone) {
    const std::optional<platform::KeyRegistrationAnswer> answer =
        dialogs->AskKeyRegistration(prompt);
    if (!answer) break;
    view.SetText("verifyCodeEd", answer->verification_code);
    view.SetText("newPasswordEd", answer->pin);
    view.SetText("confirmPasswordEd", answer->confirmation);
    form.OkBtnClick();
  }
  return form.m_bRegistered;
}

namespace {

// The online login without widgets: the form in memory, its fields filled from the answers of the
// login dialog seam.
int RunOnlineLoginWithoutWidgets(uint64_t owner, std::string& resultText) {
  forms::MemoryFormView view;
  TOnlineLoginFrm form(view, owner);
  form.InitForm();
  const std::shared_ptr<platform::LoginDialogs> dialogs = platform::InstalledLoginDialogs();
  while (form.ModalResult() == forms::kModalNone) {
    platform::OnlineLoginPrompt prompt;
    prompt.login_names = view.Items("LgnNamCbx");
    prompt.proposed_name = view.Text("LgnNamCbx");
    prompt.certificate_mode = Info().UserInfo.GetCertLogin();
    prompt.error_text = form.LastError();
    prompt.owner = owner;
    const std::optional<platform::OnlineLoginAnswer> answer = dialogs->AskOnlineLogin(prompt);
    if (!answer) {
      form.ExitBtnClick();
      break;
    }
    if (answer->certificate_mode != Info().UserInfo.GetCertLogin()) form.LgnTypClick();
    view.SetText("LgnNamCbx", answer->login_name);
    view.SetText("LgnPwdEd", answer->password);
    if (view.Visible("IccPwdEd")) view.SetText("IccPwdEd", answer->pin);
    form.LoginBtnClick(std::string());
  }
  resultText = form.ResultText();
  return form.ModalResult();
}

}  // namespace

int RunOnlineLoginDialog(uint64_t owner, std::string& resultText) {
  if (const std::shared_ptr<forms::FormHost> host = forms::InstalledFormHost()) {
    OnlineLoginEvents events(owner);
    if (const std::optional<int> result = host->ShowModal("TOnlineLoginFrm", owner, events)) {
      resultText = events.ResultText();
      return *result;
    }
  }
  return RunOnlineLoginWithoutWidgets(owner, resultText);
}

int RunKeyPinLoginDialog(uint64_t owner, std::string& resultText) {
  forms::MemoryFormView view;
  TOfflineLoginFrm form(view, owner);
  try {
    form.InitForm();
  } catch (const TException& e) {
    // The envelope could not be made: shown; the dialog stays open as the user sees it.
    ShowErrorMessage(e.GetMessage(), "");
  }
  const std::shared_ptr<platform::LoginDialogs> dialogs = platform::InstalledLoginDialogs();
  while (form.ModalResult() == forms::kModalNone) {
    platform::KeyPinPrompt prompt;
    prompt.owner = owner;
    const std::optional<std::string> pin = dialogs->AskKeyPin(prompt);
    if (!pin) {
      form.ExitBtnClick();
      break;
    }
    if (view.Visible("IccPwdEd")) view.SetText("IccPwdEd", *pin);
    form.FormKeyDown(std::string(), forms::kKeyEnter);
  }
  resultText = form.ResultText();
  return form.ModalResult();
}

int RunPasswordChangeDialog(uint64_t owner, const std::string& loginName) {
  forms::MemoryFormView view;
  TOnlinePwdModifyFrm form(view, owner, loginName);
  const std::shared_ptr<platform::LoginDialogs> dialogs = platform::InstalledLoginDialogs();
  platform::PasswordChangePrompt prompt;
  prompt.login_name = loginName;
  prompt.owner = owner;
  while (form.ModalResult() == forms::kModalNone) {
    const std::optional<platform::PasswordChangeAnswer> answer = dialogs->AskPasswordChange(prompt);
    if (!answer) {
      form.CancelBtnClick();
      break;
    }
    view.SetText("PwdEd", answer->old_password);
    view.SetText("NewPwdEd", answer->new_password);
    view.SetText("ConfNewPwdEd", answer->confirmation);
    form.OkBtnClick();
    prompt.error_text = form.LastError();
  }
  return form.ModalResult();
}

int RunCertViewDialog(uint64_t owner) {
  forms::MemoryFormView view;
  TCertViewFrm form(view, owner, true);
  form.InitForm();
  if (form.ModalResult() != forms::kModalNone) return form.ModalResult();
  const bool closedWithOk = platform::InstalledLoginDialogs()->RunAccountDialog(
      platform::AccountDialog::kCertificateView, owner);
  return closedWithOk ? forms::kModalOk : forms::kModalCancel;
}

void RunContactTip(uint64_t owner, const std::string& parameter) {
  forms::MemoryFormView view;
  TContactTipFrm tip(view, owner, parameter);
  // Without widgets the notice is an information box with the same text.
  platform::MessageBoxRequest box;
  box.text = view.Text("NoteLb");
  box.icon = platform::MessageBoxIcon::kInformation;
  box.owner = owner;
  platform::ShowMessageBox(box);
}

}  // namespace base
