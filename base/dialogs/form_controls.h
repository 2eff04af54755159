// The key rules (key_rules.h) applied to a secure-input field of a form: CheckGuardPin and
// CheckGuardPassword take the field's value and visibility and the cancel button as the active
// control from the form's view, and put the focus back into the field when the rule fails, as a
// refusal does (forms::FormLogic::FocusAfterRefusal: the move starts no other field's check).
// The dialog's thread only.
#pragma once

#include <string>

#include "forms/form_logic.h"

namespace base {

// cancelButton may be empty (no cancel button).
bool CheckGuardPin(forms::FormLogic& form, const std::string& field,
                   const std::string& cancelButton, int minimum, bool checkSimple);
bool CheckGuardPassword(forms::FormLogic& form, const std::string& field,
                        const std::string& cancelButton, bool checkSimple);

}  // namespace base
