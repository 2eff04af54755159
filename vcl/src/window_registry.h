// The forms' handles and the menus' Qt side (internal to the layer).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "component_link.h"

class QMenuBar;

namespace vcl {
class TMainMenu;
}

namespace vcl::internal {

// Gives a form its handle; the registry keeps the link until UnregisterWindow.
uint64_t RegisterWindow(const std::shared_ptr<ComponentLink>& link);
void UnregisterWindow(uint64_t handle);
// The link of the form of that handle; null when there is none. Any thread.
std::shared_ptr<ComponentLink> FindWindow(uint64_t handle);
// The links of every form, in the order they were made. Any thread.
std::vector<std::shared_ptr<ComponentLink>> AllWindows();
// The handle of the calling thread's last made form that is shown and enabled (the dialog it
// runs), 0 when it has none or it is the GUI thread.
uint64_t DialogOfThread();

// Shows the main menu's entries in that bar (GUI thread).
void SetMenuBarOf(TMainMenu& menu, QMenuBar* bar);

}  // namespace vcl::internal
