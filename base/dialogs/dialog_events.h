// The road of the base module's dialogs through the process's form host (forms/form_host.h):
// DialogEvents makes a dialog's logic over the real form's view once the host attaches it, and
// runs each event of the form into the logic's handler published under that name, from a table
// of the dialog (dialog_handlers.h). ShowOnFormHost shows a dialog on the installed host.
//
// Every handler runs as a step of the dialog (qvplatform/login_dialog_forms.h): a login's locks,
// given back while the dialog waits for its user, are held again while it runs. No exception
// leaves a handler towards the host, which may sit in another module: a TException is shown as
// its text (the form base shows what a handler did not catch), any other is logged and shown.
//
// The thread that shows the dialog (the login's, or the SetConfig caller's): the host runs the
// form's events on it.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "forms/form_host.h"
#include "qvplatform/login_dialogs.h"

namespace base {

// Runs fn as a step of a dialog, every exception caught and shown (what: the handler's name).
void RunDialogStep(const std::string& what, const std::function<void()>& fn);

template <class Logic>
class DialogEvents final : public forms::FormEvents {
 public:
  using Make = std::function<std::unique_ptr<Logic>(forms::FormView& view)>;
  // A handler: the logic, the form's view and the name of the control that fired the event.
  using Handler = void (*)(Logic& logic, forms::FormView& view, const std::string& sender);
  using Handlers = std::map<std::string, Handler, std::less<>>;

  DialogEvents(Make make, const Handlers& handlers) : make_(std::move(make)), handlers_(handlers) {}

  void Attach(forms::FormView& view) override {
    view_ = &view;
    RunDialogStep("Create", [&] { logic_ = make_(view); });
    // A dialog whose logic could not be made (the failure was shown) ends as cancelled: a form
    // left open without its logic would take the user's input and do nothing with it.
    if (logic_ == nullptr) view.SetModalResult(forms::kModalCancel);
  }

  void Fire(const std::string& handler, const std::string& sender) override {
    if (logic_ == nullptr) return;
    const auto found = handlers_.find(handler);
    if (found == handlers_.end()) return;
    RunDialogStep(handler, [&] { found->second(*logic_, *view_, sender); });
  }

  // The logic, null when the form never came to exist. It outlives the form: the caller reads
  // its results after the host returned.
  Logic* logic() const { return logic_.get(); }

 private:
  Make make_;
  const Handlers& handlers_;
  forms::FormView* view_ = nullptr;
  std::unique_ptr<Logic> logic_;
};

// Shows the form of that name on the installed form host, the thread's login locks given back
// while it waits for the user, and returns its modal result. nullopt when the dialog runs without
// widgets: there is no host, the host has no such form, or the login dialog seam holds an answer
// for the dialog (the operator handed the input over).
std::optional<int> ShowOnFormHost(const std::string& form, uint64_t owner,
                                  forms::FormEvents& events, platform::LoginDialogKind kind);

}  // namespace base
