// The GUI of the component layer's tests: Qt's offscreen platform, started once for the test
// program on its main thread (the GUI thread), stopped at its end.
#pragma once

#include <chrono>
#include <functional>

namespace vcl::test_support {

// Runs the GUI thread's events until `done` holds or the time is up; true when it held.
bool PumpUntil(const std::function<bool()>& done,
               std::chrono::milliseconds limit = std::chrono::seconds(10));

// Runs `action` on the GUI thread as soon as its loop runs again (from inside a modal loop,
// for instance), after `delay`.
void Later(std::function<void()> action,
           std::chrono::milliseconds delay = std::chrono::milliseconds(0));

}  // namespace vcl::test_support
