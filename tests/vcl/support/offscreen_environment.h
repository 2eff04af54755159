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

// Runs `action` on the GUI thread once `ready` holds, looked at every few milliseconds by a timer
// of whichever loop runs (a dialog's modal loop too); a test failure when it does not hold within
// `limit`. Unlike PumpUntil inside Later, it never holds the GUI thread in a loop of its own: a
// dialog that a worker opens meanwhile would run its modal loop above that one, and wait there for
// the very steps that wait for it to open.
void When(std::function<bool()> ready, std::function<void()> action,
          std::chrono::milliseconds limit = std::chrono::seconds(10));

}  // namespace vcl::test_support
