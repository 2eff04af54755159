// Another program's windows on the test program's X display, as an operator meets them: the
// managed windows with their titles and processes (the window manager's _NET_CLIENT_LIST, oldest
// first), and keys typed through the XTest extension into whichever window has the focus, as
// a keyboard types them. For the tests that drive a program running in a process of its own.
//
// Threads: any; each call opens a connection of its own.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace ui_test {

struct XWindow {
  uint64_t id = 0;
  std::string title;  // _NET_WM_NAME (UTF-8), else WM_NAME
  int pid = 0;        // _NET_WM_PID; 0 when the window names none
};

// The managed windows, oldest first; empty when the display or its window manager does not answer.
std::vector<XWindow> ManagedWindows(const std::string& display);
// Those of one process.
std::vector<XWindow> WindowsOf(const std::string& display, int pid);

// Asks the window manager to activate the window (raise it and give it the focus).
void ActivateWindow(const std::string& display, uint64_t window);

// Whether the window has the keyboard: the X input focus is the window or inside it. Keys typed
// before a window has it go to the window that had it, or nowhere: a test waits for it where
// the operator waits for the window to come up with the keyboard, never for a fixed time.
bool HasKeyboard(const std::string& display, uint64_t window);
// Waits until the window has the keyboard, asking the window manager to activate it first when
// `activate`; false when it does not within the limit.
bool AwaitKeyboard(const std::string& display, uint64_t window, bool activate,
                   std::chrono::milliseconds limit);

// The pop-ups of one process on the screen (its menus and lists): its mapped windows that the
// window manager does not manage.
std::vector<uint64_t> PopupsOf(const std::string& display, int pid);

// Presses and releases one key, by its X keysym name ("Return", "Tab", "i", "Down"), with the
// modifier keys named before it held ("Control_L", "Shift_L", "Alt_L"); false when the display
// has no XTest or a name is unknown.
bool PressKey(const std::string& display, const std::string& key,
              const std::vector<std::string>& modifiers = {});
// Types the text (ASCII letters, digits and the keyboard's other printable keys; Shift where the
// character needs it).
bool TypeText(const std::string& display, const std::string& text);

}  // namespace ui_test
