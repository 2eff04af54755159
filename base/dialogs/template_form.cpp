/*
 * Localizes status texts for the view, passing an empty text through as empty.
 */
#include "base/dialogs/template_form.h"

#include "framework/common/common_helpers.h"

namespace base {

void TTemplateFrm::SetStatusText(const std::string& text) {
  view_.ShowStatus(text.empty() ? std::string() : LocalizeMessage(text, true));
}

}  // namespace base
