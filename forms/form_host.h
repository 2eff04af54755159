// The road of a dialog whose logic runs in one module and whose real form is made by another:
// form -> logic -> engine, with no copy of the form's state in between. The module that runs the
// logic (the base module, which links no widget library) asks the installed FormHost to show the
// form of the dialog's name. The host, in a process that runs the component layer, makes the real
// form, hands the logic its view (FormEvents::Attach: a ComponentFormView, forms/vcl_forms/) and
// runs each of the form's events into the logic's handler of that name (FormEvents::Fire), on the
// thread that called ShowModal, until the logic ends the dialog through the view's modal result
// or the user closes the form; then it frees the form. Without a host, or when the host has no
// form of that name, the caller runs its dialog without widgets (a MemoryFormView).
//
// The process has one installed host, kept in the platform's login dialog seam
// (qvplatform/login_dialog_forms.h), so that the module that installs it (the base module's
// forms, loaded by a process with the component layer's GUI) and the module that runs the logic
// (the base module) meet: none until the process installs one. Install and read from any thread;
// the host is called without the lock held. A host and the events it drives may sit in two
// modules: no exception crosses from one to the other (each side catches its own).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "forms/form_view.h"

namespace forms {

// A dialog's logic as the host of its form drives it.
class FormEvents {
 public:
  virtual ~FormEvents() = default;
  // The form exists and is not shown yet: the logic is made over its view, which lives until
  // ShowModal returns.
  virtual void Attach(FormView& view) = 0;
  // Runs the logic's handler published under that name ("InitForm", "LoginBtnClick" ...) for the
  // control named sender (empty: the form itself). A name the logic has no handler for is
  // ignored, as an event bound to no method is.
  virtual void Fire(const std::string& handler, const std::string& sender) = 0;
};

class FormHost {
 public:
  virtual ~FormHost() = default;
  // Shows the form of that name (the form's class name, "TOnlineLoginFrm") modally over the
  // window owner and returns its modal result; nullopt when the host has no form of that name.
  virtual std::optional<int> ShowModal(const std::string& form, uint64_t owner,
                                       FormEvents& events) = 0;
};

// Installs host (null: none) and returns the one it replaces.
std::shared_ptr<FormHost> InstallFormHost(std::shared_ptr<FormHost> host);
// The installed host, or null.
std::shared_ptr<FormHost> InstalledFormHost();

}  // namespace forms
