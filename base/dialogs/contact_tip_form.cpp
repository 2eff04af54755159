/*
 * Puts a localized message into NoteLb at construction, handing LocalizeMessage the code and
 * parameter as one string.
 */
#include "base/dialogs/contact_tip_form.h"

#include "framework/common/common_helpers.h"

namespace base {

TContactTipFrm::TContactTipFrm(forms::FormView& view, uint64_t owner, const std::string& parameter)
    : forms::FormLogic(view, owner) {
  view_.SetText("NoteLb", LocalizeMessage("BAS0054  ;" + parameter, false));
}

}  // namespace base
