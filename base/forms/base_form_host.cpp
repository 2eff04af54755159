#include "base/forms/base_form_host.h"

#include <exception>

#include "base/forms/dialog_layout.h"
#include "base/forms/dialog_places.h"
#include "base/forms/dialog_window.h"
#include "forms/vcl_forms/component_form_view.h"
#include "framework/types/t_exception.h"
#include "qvplatform/log.h"
#include "vcl/application.h"

namespace base_forms {
namespace {

// Empties the secure-input fields and frees the window however the showing ends.
class WindowGuard {
 public:
  explicit WindowGuard(vcl::TForm* window) : window_(window) {}
  ~WindowGuard() {
    WipeSecrets(*window_);
    vcl::Free(window_);
  }
  WindowGuard(const WindowGuard&) = delete;
  WindowGuard& operator=(const WindowGuard&) = delete;

 private:
  vcl::TForm* window_;
};

}  // namespace

std::optional<int> BaseFormHost::ShowModal(const std::string& form, uint64_t owner,
                                           forms::FormEvents& events) {
  const DialogLayout* layout = FindDialogLayout(form);
  if (layout == nullptr || !vcl::Application().Running()) return std::nullopt;
  try {
    vcl::TForm* window = MakeDialogWindow(*layout, events);
    const WindowGuard guard(window);
    const DialogPlace place(*window);
    // Above its owner's window (the main window), also after the user brought that one to the
    // front; an owner that names no window of this process gives the main window.
    window->SetPopupParent(owner);
    forms::ComponentFormView view(*window);
    events.Attach(view);
    // The logic may have ended the dialog while it was made (a failed start).
    if (window->ModalResult() != vcl::mrNone) return window->ModalResult();
    return window->ShowModal();
  } catch (const TException& e) {
    platform::LogError("the form of " + form + " failed: " + e.GetMessage());
  } catch (const std::exception& e) {
    platform::LogError("the form of " + form + " failed: " + e.what());
  } catch (...) {
    platform::LogError("the form of " + form + " failed");
  }
  return forms::kModalCancel;
}

}  // namespace base_forms
