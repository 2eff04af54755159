#include "base/dialogs/dialog_runners.h"

#include <functional>
#include <memory>
#include <optional>

#include "base/dialogs/dialog_events.h"
#include "base/dialogs/dialog_handlers.h"
#include "base/engine_objects.h"
#include "forms/memory_form_view.h"
#include "framework/common/common_helpers.h"
#include "framework/system/sys_info.h"
#include "framework/types/t_exception.h"
#include "qvplatform/login_dialog_forms.h"
#include "qvplatform/login_dialogs.h"
#include "qvplatform/user_interface.h"

namespace base {
namespace {

using platform::LoginDialogKind;

// Runs a dialog on the form host: its logic made by make over the form's view, its events
// through handlers. The modal result, or nullopt when it runs without widgets; after reads the
// logic once the form closed.
template <class Logic>
std::optional<int> OnForm(const std::string& form, uint64_t owner, LoginDialogKind kind,
                          typename DialogEvents<Logic>::Make make,
                          const typename DialogEvents<Logic>::Handlers& handlers,
                          const std::function<void(Logic&)>& after = {}) {
  DialogEvents<Logic> events(std::move(make), handlers);
  const std::optional<int> result = ShowOnFormHost(form, owner, events, kind);
  if (result && after && events.logic() != nullptr) after(*events.logic());
  return result;
}

// The logic made with its view and the arguments given.
template <class Logic, class... Args>
typename DialogEvents<Logic>::Make Made(Args... args) {
  return [args...](forms::FormView& view) { return std::make_unique<Logic>(view, args...); };
}

}  // namespace

int RunCommConfigDialog(uint64_t owner) {
  if (const std::optional<int> result =
          OnForm<TComParmCfgFrm>("TComParmCfgFrm", owner, LoginDialogKind::kServerChoice,
                                 Made<TComParmCfgFrm>(owner), CommConfigHandlers())) {
    return *result == forms::kModalOk ? forms::kModalOk : forms::kModalCancel;
  }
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
  bool registered = false;
  const auto make = [owner, setPin](forms::FormView& view) {
    auto logic = std::make_unique<TNewKeyRegistrationFrm>(view, owner);
    logic->m_bSetPin = setPin;
    return logic;
  };
  if (OnForm<TNewKeyRegistrationFrm>(
          "TNewKeyRegistrationFrm", owner, LoginDialogKind::kAccountDialog, make,
          NewKeyRegistrationHandlers(),
          [&registered](TNewKeyRegistrationFrm& logic) { registered = logic.m_bRegistered; })) {
    return registered;
  }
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
// login dialog seam. Left after a failure it showed (the bank's refusal with no further answer,
// a preparation that failed), the login failed (kModalAbort) with that failure as its result
// text: nobody cancelled a dialog nobody saw, and a cancel's text would hide the reason from a
// caller that shows none.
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
  if (form.ModalResult() == forms::kModalCancel && !form.LastError().empty()) {
    resultText = form.LastError();
    return forms::kModalAbort;
  }
  resultText = form.ResultText();
  return form.ModalResult();
}

}  // namespace

int RunOnlineLoginDialog(uint64_t owner, std::string& resultText) {
  // The result text of a dialog whose form never came to exist is the cancel's.
  resultText = "BAS0069";
  std::string lastError;
  if (const std::optional<int> result = OnForm<TOnlineLoginFrm>(
          "TOnlineLoginFrm", owner, LoginDialogKind::kOnlineLogin, Made<TOnlineLoginFrm>(owner),
          OnlineLoginHandlers(), [&resultText, &lastError](TOnlineLoginFrm& logic) {
            resultText = logic.ResultText();
            lastError = logic.LastError();
          })) {
    // Left by the operator after a failure, the dialog ends the login with that failure, as
    // it does without widgets, so that the caller logs it as a failed login; closed by the
    // login's end, it stays a cancel.
    if (*result == forms::kModalCancel && !lastError.empty() && !platform::LoginWaitCancelled()) {
      resultText = lastError;
      return forms::kModalAbort;
    }
    return *result;
  }
  return RunOnlineLoginWithoutWidgets(owner, resultText);
}

int RunKeyPinLoginDialog(uint64_t owner, std::string& resultText) {
  resultText.clear();
  if (const std::optional<int> result = OnForm<TOfflineLoginFrm>(
          "TOfflineLoginFrm", owner, LoginDialogKind::kKeyPin, Made<TOfflineLoginFrm>(owner),
          KeyPinLoginHandlers(),
          [&resultText](TOfflineLoginFrm& logic) { resultText = logic.ResultText(); })) {
    return *result;
  }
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
  if (const std::optional<int> result = OnForm<TOnlinePwdModifyFrm>(
          "TOnlinePwdModifyFrm", owner, LoginDialogKind::kPasswordChange,
          Made<TOnlinePwdModifyFrm>(owner, loginName), PasswordChangeHandlers())) {
    return *result;
  }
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

namespace {

// An account dialog that the seam only confirms: kModalOk when it did.
int Confirmed(platform::AccountDialog dialog, uint64_t owner) {
  return platform::InstalledLoginDialogs()->RunAccountDialog(dialog, owner) ? forms::kModalOk
                                                                            : forms::kModalCancel;
}

}  // namespace

int RunLoginNameChangeDialog(uint64_t owner, const std::string& loginName) {
  if (const std::optional<int> result = OnForm<TModifyLoginNameFrm>(
          "TModifyLoginNameFrm", owner, LoginDialogKind::kAccountDialog,
          Made<TModifyLoginNameFrm>(owner, loginName), LoginNameChangeHandlers())) {
    return *result;
  }
  return Confirmed(platform::AccountDialog::kModifyLoginName, owner);
}

int RunKeyPinChangeDialog(uint64_t owner) {
  if (const std::optional<int> result =
          OnForm<TIDCardPwdModifyFrm>("TIDCardPwdModifyFrm", owner, LoginDialogKind::kAccountDialog,
                                      Made<TIDCardPwdModifyFrm>(owner), KeyPinChangeHandlers())) {
    return *result;
  }
  return Confirmed(platform::AccountDialog::kModifyKeyPin, owner);
}

int RunNewUserDialog(uint64_t owner) {
  if (const std::optional<int> result = OnForm<TNewUserRegistrationFrm>(
          "TNewUserRegistrationFrm", owner, LoginDialogKind::kAccountDialog,
          Made<TNewUserRegistrationFrm>(owner), NewUserHandlers())) {
    return *result;
  }
  return Confirmed(platform::AccountDialog::kNewUser, owner);
}

int RunCertViewDialog(uint64_t owner) {
  if (const std::optional<int> result =
          OnForm<TCertViewFrm>("TCertViewFrm", owner, LoginDialogKind::kAccountDialog,
                               Made<TCertViewFrm>(owner, true), CertViewHandlers())) {
    return *result;
  }
  forms::MemoryFormView view;
  TCertViewFrm form(view, owner, true);
  form.InitForm();
  if (form.ModalResult() != forms::kModalNone) return form.ModalResult();
  const bool closedWithOk = platform::InstalledLoginDialogs()->RunAccountDialog(
      platform::AccountDialog::kCertificateView, owner);
  return closedWithOk ? forms::kModalOk : forms::kModalCancel;
}

void RunContactTip(uint64_t owner, const std::string& parameter) {
  if (OnForm<TContactTipFrm>("TContactTipFrm", owner, LoginDialogKind::kAccountDialog,
                             Made<TContactTipFrm>(owner, parameter), ContactTipHandlers())) {
    return;
  }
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
