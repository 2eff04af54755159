/*
 * Holds, for each dialog, the table that leads from a form's handler name to the function run on
 * the dialog's logic. DialogEvents::Fire looks the name up and calls the entry with the logic, the
 * view and the sender; a name that is not in the table is dropped there without a message. The
 * small templates bring methods of different signatures to the one Handler type, taking the method
 * as a template argument, so an entry is a plain function pointer without state.
 */
#include "base/dialogs/dialog_handlers.h"

#include <vector>

#include "forms/form_logic.h"

namespace base {
namespace {

// A handler that takes nothing but the logic.
template <class Logic, void (Logic::*Method)()>
void Plain(Logic& logic, forms::FormView&, const std::string&) {
  (logic.*Method)();
}

// A handler that takes the control that fired it.
template <class Logic, void (Logic::*Method)(const std::string&)>
void WithSender(Logic& logic, forms::FormView&, const std::string& sender) {
  (logic.*Method)(sender);
}

// A field's check as the focus leaves it. It does not run while a refusal moves the focus: the
// refusal ended the check that made it (forms::FormLogic::FocusAfterRefusal).
template <class Logic, void (Logic::*Method)()>
void ExitCheck(Logic& logic, forms::FormView&, const std::string&) {
  // A check skipped here is not made up for later; the method runs again only with the next exit
  // event that finds ExitChecksRun true.
  if (logic.ExitChecksRun()) (logic.*Method)();
}

// Enter on the form (the form fires FormKeyDown for that key only).
template <class Logic>
void EnterKey(Logic& logic, forms::FormView&, const std::string& sender) {
  // Fire passes on a sender but no key code, so the key is supplied here as a constant.
  logic.FormKeyDown(sender, forms::kKeyEnter);
}

// The event does not say which row changed, so the selection is read back from the view. With rows
// A and B and B selected, the logic gets B's caption and true; if several are selected, the first
// one counts.
void CertDetailSelected(TCertViewFrm& logic, forms::FormView& view, const std::string&) {
  for (const forms::ListViewRow& row : view.Rows("DetailLview")) {
    if (row.selected) return logic.DetailLviewSelectItem(row.caption, true);
  }
  // No row is selected: the logic is told so with an empty caption and false.
  logic.DetailLviewSelectItem(std::string(), false);
}

}  // namespace

const DialogEvents<TOnlineLoginFrm>::Handlers& OnlineLoginHandlers() {
  using L = TOnlineLoginFrm;
  // Static because DialogEvents keeps a reference to the table, not a copy: a table local to the
  // call would be gone before the first event. It is built once, on the first call.
  static const DialogEvents<L>::Handlers kHandlers = {
      {"InitForm", Plain<L, &L::InitForm>},
      {"LgnTypClick", Plain<L, &L::LgnTypClick>},
      {"LoginBtnClick", WithSender<L, &L::LoginBtnClick>},
      {"ExitBtnClick", Plain<L, &L::ExitBtnClick>},
      {"FormKeyDown", EnterKey<L>},
      {"btnCommConfigClick", Plain<L, &L::btnCommConfigClick>},
      {"LgnPwdEdExit", ExitCheck<L, &L::LgnPwdEdExit>},
      {"IccPwdEdExit", ExitCheck<L, &L::IccPwdEdExit>},
  };
  return kHandlers;
}

const DialogEvents<TOfflineLoginFrm>::Handlers& KeyPinLoginHandlers() {
  using L = TOfflineLoginFrm;
  static const DialogEvents<L>::Handlers kHandlers = {
      {"InitForm", Plain<L, &L::InitForm>},
      {"LoginBtnClick", WithSender<L, &L::LoginBtnClick>},
      {"ExitBtnClick", Plain<L, &L::ExitBtnClick>},
      {"FormKeyDown", EnterKey<L>},
  };
  return kHandlers;
}

const DialogEvents<TComParmCfgFrm>::Handlers& CommConfigHandlers() {
  using L = TComParmCfgFrm;
  // A user's click lands in the same methods that TComParmCfgFrm::Check calls from code, so both
  // ways enable and clear alike. There is no InitForm entry because the constructor already loads
  // the settings.
  static const DialogEvents<L>::Handlers kHandlers = {
      {"OkBtnClick", Plain<L, &L::OkBtnClick>},
      {"AutoRbtnClick", Plain<L, &L::AutoRbtnClick>},
      {"ManualRbtnClick", Plain<L, &L::ManualRbtnClick>},
      {"ProxyChkClick", Plain<L, &L::ProxyChkClick>},
      {"VerifyChkClick", Plain<L, &L::VerifyChkClick>},
      {"ProxyAddrEdExit", ExitCheck<L, &L::ProxyAddrEdExit>},
      {"ProxyPortEdExit", ExitCheck<L, &L::ProxyPortEdExit>},
      {"HelpBtnClick", Plain<L, &L::HelpBtnClick>},
  };
  return kHandlers;
}

const DialogEvents<TCertViewFrm>::Handlers& CertViewHandlers() {
  using L = TCertViewFrm;
  // DetailLviewSelectItem takes a caption and a flag, which fits none of the templates, so it has
  // a function of its own.
  static const DialogEvents<L>::Handlers kHandlers = {
      {"InitForm", Plain<L, &L::InitForm>},
      {"DetailLviewSelectItem", CertDetailSelected},
      {"btnCertMgrClick", Plain<L, &L::btnCertMgrClick>},
      {"OkBtnClick", Plain<L, &L::OkBtnClick>},
      {"RenewBtnClick", Plain<L, &L::RenewBtnClick>},
      {"DownloadBtnClick", Plain<L, &L::DownloadBtnClick>},
      {"StatusBtnClick", Plain<L, &L::StatusBtnClick>},
  };
  return kHandlers;
}

const DialogEvents<TOnlinePwdModifyFrm>::Handlers& PasswordChangeHandlers() {
  using L = TOnlinePwdModifyFrm;
  static const DialogEvents<L>::Handlers kHandlers = {
      {"PwdEdExit", ExitCheck<L, &L::PwdEdExit>},
      {"OkBtnClick", Plain<L, &L::OkBtnClick>},
      {"CancelBtnClick", Plain<L, &L::CancelBtnClick>},
  };
  return kHandlers;
}

const DialogEvents<TIDCardPwdModifyFrm>::Handlers& KeyPinChangeHandlers() {
  using L = TIDCardPwdModifyFrm;
  // The lookup compares names exactly, including case, so the small first letter of oldPwdEdExit
  // must match the name the form fires.
  static const DialogEvents<L>::Handlers kHandlers = {
      {"oldPwdEdExit", ExitCheck<L, &L::oldPwdEdExit>},
      {"OkBtnClick", Plain<L, &L::OkBtnClick>},
      {"CancelBtnClick", Plain<L, &L::CancelBtnClick>},
  };
  return kHandlers;
}

const DialogEvents<TModifyLoginNameFrm>::Handlers& LoginNameChangeHandlers() {
  using L = TModifyLoginNameFrm;
  static const DialogEvents<L>::Handlers kHandlers = {
      {"OkBtnClick", Plain<L, &L::OkBtnClick>},
      {"CancelBtnClick", Plain<L, &L::CancelBtnClick>},
  };
  return kHandlers;
}

const DialogEvents<TNewUserRegistrationFrm>::Handlers& NewUserHandlers() {
  using L = TNewUserRegistrationFrm;
  static const DialogEvents<L>::Handlers kHandlers = {
      {"btnSendCodeClick", Plain<L, &L::btnSendCodeClick>},
      {"OkBtnClick", Plain<L, &L::OkBtnClick>},
      {"CancelBtnClick", Plain<L, &L::CancelBtnClick>},
  };
  return kHandlers;
}

const DialogEvents<TNewKeyRegistrationFrm>::Handlers& NewKeyRegistrationHandlers() {
  using L = TNewKeyRegistrationFrm;
  static const DialogEvents<L>::Handlers kHandlers = {
      {"InitForm", Plain<L, &L::InitForm>},
      {"OkBtnClick", Plain<L, &L::OkBtnClick>},
  };
  return kHandlers;
}

const DialogEvents<TContactTipFrm>::Handlers& ContactTipHandlers() {
  // Without entries, Fire finds nothing to run for this form; the logic's work is done once its
  // constructor has set the text.
  static const DialogEvents<TContactTipFrm>::Handlers kHandlers;
  return kHandlers;
}

}  // namespace base
