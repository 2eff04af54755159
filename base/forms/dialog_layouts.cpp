/*
 * Gathers the dialog layouts into one list and finds a layout by its form's class name. The name
 * table is filled from that list once, on the first lookup, so a layout left out of the list
 * cannot be found by name.
 */
#include <map>

#include "base/forms/dialog_layout.h"

namespace base_forms {

std::vector<const DialogLayout*> AllDialogLayouts() {
  return {&OnlineLoginLayout(),     &KeyPinLoginLayout(),    &CommConfigLayout(),
          &CertViewLayout(),        &PasswordChangeLayout(), &KeyPinChangeLayout(),
          &LoginNameChangeLayout(), &NewUserLayout(),        &NewKeyRegistrationLayout(),
          &ContactTipLayout()};
}

const DialogLayout* FindDialogLayout(const std::string& form) {
  static const std::map<std::string, const DialogLayout*, std::less<>> kByName = [] {
    std::map<std::string, const DialogLayout*, std::less<>> byName;
    // Were two layouts to share a class name, the later in the list would win.
    for (const DialogLayout* layout : AllDialogLayouts()) byName[layout->form] = layout;
    return byName;
  }();
  const auto found = kByName.find(form);
  return found == kByName.end() ? nullptr : found->second;
}

}  // namespace base_forms
