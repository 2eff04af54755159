/*
 * Serves the event loop until a predicate reports the answer, the bound passes or the program
 * ends. Only the predicate can make the result true, and it is tested before the clock, so an
 * answer found on the last pass still counts.
 */
#include "manager/forms/requests/form_request_wait.h"

#include "vcl/application.h"

namespace manager {

bool FormRequestWait::Wait(const std::function<bool()>& answered,
                           std::chrono::milliseconds bound) {
  if (answered()) return true;
  const auto end = std::chrono::steady_clock::now() + bound;
  // Remembered so that a form already disabled by someone else stays disabled afterwards.
  const bool enabled = form_.Enabled();
  form_.SetEnabled(false);
  bool held = false;
  vcl::Application().WaitUntil([&] {
    held = answered();
    // The program's end does not wait for the answer.
    return held || std::chrono::steady_clock::now() >= end || vcl::Application().ModalLoopsEnded();
  });
  form_.SetEnabled(enabled);
  return held;
}

}  // namespace manager
