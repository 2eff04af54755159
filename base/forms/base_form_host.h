// The form host of the base module's dialogs (forms/form_host.h): it makes the window of a
// dialog's layout on the calling thread, hands the dialog's logic the window's view, shows it
// modally (the calling thread runs its events while its widgets live on the GUI thread; the
// window is modal over the calling thread's other windows only, not over the main window, yet
// stays above the owner's window, and each dialog open at once has a place of its own:
// dialog_places.h) and, once it closed, empties its secure-input fields and frees it.
//
// It makes nothing (nullopt) for a name of no layout, or while no GUI runs. No exception leaves
// it: a failure is logged and the dialog ends as cancelled.
//
// Threads: any thread may show a dialog, several at once.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "forms/form_host.h"

namespace base_forms {

class BaseFormHost final : public forms::FormHost {
 public:
  std::optional<int> ShowModal(const std::string& form, uint64_t owner,
                               forms::FormEvents& events) override;
};

}  // namespace base_forms
