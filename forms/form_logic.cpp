#include "forms/form_logic.h"

#include "framework/common/common_helpers.h"

namespace forms {

void FormLogic::SetModalResult(int result) {
  modal_result_ = result;
  view_.SetModalResult(result);
}

void FormLogic::FocusAfterRefusal(const std::string& control) {
  // Put back as it was however SetFocus ends: a refusal inside another's move keeps its hold.
  struct Hold {
    bool& flag;
    const bool outer;
    ~Hold() { flag = outer; }
  } hold{refusal_moving_focus_, refusal_moving_focus_};
  refusal_moving_focus_ = true;
  view_.SetFocus(control);
}

void FormLogic::SetStatusText(const std::string& text) {
  view_.ShowStatus(text.empty() ? std::string() : LocalizeMessage(text, true));
}

}  // namespace forms
