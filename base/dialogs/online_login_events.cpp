/*
 * Connects a form's named events to the online login logic. Attach creates the logic over the
 * form's view, and Fire looks the event name up in a fixed table and calls the matching handler on
 * it.
 */
#include "base/dialogs/online_login_events.h"

#include <map>

namespace base {
namespace {

using Handler = void (*)(TOnlineLoginFrm& logic, const std::string& sender);

// Built once, on the first call. The lambdas capture nothing, so they convert to plain function
// pointers; a new form event needs an entry here to reach the logic.
const std::map<std::string, Handler, std::less<>>& Handlers() {
  static const std::map<std::string, Handler, std::less<>> kHandlers = {
      {"InitForm", [](TOnlineLoginFrm& logic, const std::string&) { logic.InitForm(); }},
      {"LgnTypClick", [](TOnlineLoginFrm& logic, const std::string&) { logic.LgnTypClick(); }},
      {"LoginBtnClick",
       [](TOnlineLoginFrm& logic, const std::string& sender) { logic.LoginBtnClick(sender); }},
      {"ExitBtnClick", [](TOnlineLoginFrm& logic, const std::string&) { logic.ExitBtnClick(); }},
      {"btnCommConfigClick",
       [](TOnlineLoginFrm& logic, const std::string&) { logic.btnCommConfigClick(); }},
      {"LgnPwdEdExit", [](TOnlineLoginFrm& logic, const std::string&) { logic.LgnPwdEdExit(); }},
      {"IccPwdEdExit", [](TOnlineLoginFrm& logic, const std::string&) { logic.IccPwdEdExit(); }},
  };
  return kHandlers;
}

}  // namespace

void OnlineLoginEvents::Attach(forms::FormView& view) {
  logic_ = std::make_unique<TOnlineLoginFrm>(view, owner_);
}

void OnlineLoginEvents::Fire(const std::string& handler, const std::string& sender) {
  // Events that arrive before Attach have no logic to run on and are dropped.
  if (logic_ == nullptr) return;
  const auto found = Handlers().find(handler);
  // A name without an entry is ignored, without an error.
  if (found != Handlers().end()) found->second(*logic_, sender);
}

std::string OnlineLoginEvents::ResultText() const {
  return logic_ == nullptr ? std::string("BAS0069") : logic_->ResultText();
}

}  // namespace base
