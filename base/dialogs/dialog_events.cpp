/*
 * Runs dialog handlers and shows forms, turning failures into messages or a cancelled result.
 * ShowOnFormHost covers the whole modal run; the events fired during it come back through
 * DialogEvents into RunDialogStep, one step each.
 */
#include "base/dialogs/dialog_events.h"

#include <exception>

#include "framework/common/common_helpers.h"
#include "framework/types/t_exception.h"
#include "qvplatform/log.h"
#include "qvplatform/login_dialog_forms.h"

namespace base {

void RunDialogStep(const std::string& what, const std::function<void()>& fn) {
  // Declared outside the try, so the step still lasts while a catch block shows its message.
  platform::DialogStep step;
  try {
    fn();
  } catch (const TException& e) {
    ShowErrorMessage(e.GetMessage(), "");
  } catch (const std::exception& e) {
    platform::LogError("dialog handler " + what + " failed: " + e.what());
    ShowErrorMessage(e.what(), "");
  } catch (...) {
    platform::LogError("dialog handler " + what + " failed");
    ShowErrorMessage("Exception!", "");
  }
}

std::optional<int> ShowOnFormHost(const std::string& form, uint64_t owner,
                                  forms::FormEvents& events, platform::LoginDialogKind kind) {
  const std::shared_ptr<forms::FormHost> host = forms::InstalledFormHost();
  if (host == nullptr || platform::InstalledLoginDialogs()->HoldsAnswer(kind)) return std::nullopt;
  // Starts only after the check above, so a dialog that runs without widgets never enters this
  // wait.
  platform::UserWait wait;
  try {
    return host->ShowModal(form, owner, events);
  } catch (...) {
    // The host catches its own failures; should one pass, the dialog ends as cancelled.
    platform::LogError("the form host failed to show " + form);
    return forms::kModalCancel;
  }
}

}  // namespace base
