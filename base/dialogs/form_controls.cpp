/*
 * Copies a field's state from the form's view into a GuardField, lets the KeyHelper rule judge
 * that copy, then carries the rule's focus request back to the form.
 */
#include "base/dialogs/form_controls.h"

#include "base/key_rules.h"

namespace base {

namespace {

GuardField GuardOf(const forms::FormView& view, const std::string& field,
                   const std::string& cancelButton) {
  GuardField guard;
  guard.value = view.Text(field);
  guard.visible = view.Visible(field);
  // An empty cancelButton is ruled out first: the active control's name can be empty too, and the
  // two would compare equal.
  guard.leavingThroughCancel = !cancelButton.empty() && view.ActiveControl() == cancelButton;
  return guard;
}

bool Refocused(forms::FormLogic& form, const std::string& field, const GuardField& guard,
               bool passed) {
  // The focus follows the rule's own flag, not the verdict, which is handed on unchanged.
  if (guard.focusRequested) form.FocusAfterRefusal(field);
  return passed;
}

}  // namespace

bool CheckGuardPin(forms::FormLogic& form, const std::string& field,
                   const std::string& cancelButton, int minimum, bool checkSimple) {
  GuardField guard = GuardOf(form.view(), field, cancelButton);
  const bool passed = KeyHelper::CheckPinEdit(guard, minimum, checkSimple);
  return Refocused(form, field, guard, passed);
}

bool CheckGuardPassword(forms::FormLogic& form, const std::string& field,
                        const std::string& cancelButton, bool checkSimple) {
  GuardField guard = GuardOf(form.view(), field, cancelButton);
  const bool passed = KeyHelper::CheckPasswordEdit(guard, checkSimple);
  return Refocused(form, field, guard, passed);
}

}  // namespace base
