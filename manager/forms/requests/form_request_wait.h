// FormRequestWait: how a form of the window waits on the GUI thread for a request it sent through
// a user's session (manager/core/sessions/request_wait.h). The form is disabled for the wait, so
// that no second request starts from it, and the GUI's events are served meanwhile: the other
// windows, the timers and the widgets of other threads' dialogs go on (a user's login dialog,
// whose logic runs on that user's session thread while it holds the request gate, reaches its
// widgets through the GUI thread; a window that blocked here would wait for that login for good).
// The wait ends with the answer, after its bound, or when the program's end begins, and the form
// is enabled again either way.
//
// Threads: the GUI thread; the form outlives the object.
#pragma once

#include <chrono>
#include <functional>

#include "manager/core/sessions/request_wait.h"
#include "vcl/form.h"

namespace manager {

class FormRequestWait final : public RequestWait {
 public:
  explicit FormRequestWait(vcl::TForm& form) : form_(form) {}

  bool Wait(const std::function<bool()>& answered, std::chrono::milliseconds bound) override;

 private:
  vcl::TForm& form_;
};

}  // namespace manager
