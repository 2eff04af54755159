#include "forms/form_logic.h"

#include "framework/common/common_helpers.h"

namespace forms {

void FormLogic::SetModalResult(int result) {
  modal_result_ = result;
  view_.SetModalResult(result);
}

void FormLogic::SetStatusText(const std::string& text) {
  view_.ShowStatus(text.empty() ? std::string() : LocalizeMessage(text, true));
}

}  // namespace forms
