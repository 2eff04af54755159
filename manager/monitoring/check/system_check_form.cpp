/*
 * Turns clicks on the check form into run requests, and the messages that come back into changes
 * of the form's controls. A click hands the form's own queue to the check thread, whose posts wait
 * there until DispatchMessages takes them and passes each to WndProc. The running_ flag ties the
 * two halves together: a click sets it, the end-of-run message clears it, and in between further
 * clicks and closing are refused.
 */
#include "manager/monitoring/check/system_check_form.h"

#include "framework/common/common_helpers.h"
#include "framework/files/file_utils.h"
#include "framework/system/manager_helpers.h"
#include "manager/core/options/message_text.h"
#include "manager/monitoring/check/system_check.h"
#include "qvplatform/user_interface.h"

namespace {

constexpr char kCheckButton[] = "btnSystemCheck";
constexpr char kSaveButton[] = "btnSaveResult";
constexpr char kResultView[] = "redResult";

}  // namespace

SystemCheckFormCore::SystemCheckFormCore(forms::FormView& view, QVSdkSystemCheck* check)
    : view_(view), check_(check) {}

SystemCheckFormCore::~SystemCheckFormCore() {
  // Null when no check was ever asked. The queue is a member of this form, so the check has to
  // drop its pointer before the member is destroyed.
  if (asked_ != nullptr) asked_->ForgetWindow(&window_);
}

void SystemCheckFormCore::InitForm() { btnSystemCheckClick(); }

void SystemCheckFormCore::btnSystemCheckClick() {
  if (running_) return;
  running_ = true;
  view_.SetEnabled(kCheckButton, false);
  // Kept so that the destructor withdraws the window from the same check that received it.
  asked_ = check_ != nullptr ? check_ : QVSdkSystemCheck::Instance();
  asked_->Run(true, &window_);
}

void SystemCheckFormCore::btnSaveResultClick() {
  platform::FileDialogRequest request;
  request.kind = platform::FileDialogKind::kSave;
  request.filter = kSaveFilter;
  request.default_extension = kSaveExtension;
  request.owner = view_.Handle();
  const auto choice = platform::ShowFileDialog(request);
  if (!choice || choice->paths.empty()) return;
  const std::string& path = choice->paths.front();
  if (!WriteBinaryFile(path, view_.Text(kResultView))) return;
  ShowInfoMessage(MessageText("SDKM113", true) + path, "");
}

bool SystemCheckFormCore::FormCloseQuery() {
  if (!running_) return true;
  ShowErrorMessage("SDKM163", "");
  return false;
}

void SystemCheckFormCore::WndProc(const CheckMessage& message) {
  switch (message.number) {
    case kCheckRunStarted:
      view_.ShowStatus(MessageText("SDKM114", true));
      view_.SetEnabled(kSaveButton, false);
      view_.SetItems(kResultView, {});
      break;
    case kCheckResultText:
      // A failure of the view must not stop the messages that follow.
      try {
        view_.AddLine(kResultView, message.text, message.highlight);
        view_.SetFocus(kResultView);
      } catch (...) {
      }
      break;
    case kCheckRunEnded:
      view_.SetEnabled(kCheckButton, true);
      view_.SetEnabled(kSaveButton, true);
      view_.SetFocus(kCheckButton);
      // The flag is cleared nowhere else, so a run that failed must still send its end message, or
      // the form could neither close nor check again.
      running_ = false;
      view_.SetText(kCheckButton, MessageText("SDKM110", true));
      view_.ShowStatus(MessageText("SDKM115", true));
      break;
    default:
      break;
  }
}

size_t SystemCheckFormCore::DispatchMessages() {
  const std::vector<CheckMessage> messages = window_.Take();
  for (const CheckMessage& message : messages) WndProc(message);
  return messages.size();
}
