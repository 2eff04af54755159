// The stacking order of the windows on the test program's X display as the window manager keeps
// it (its _NET_CLIENT_LIST_STACKING), read over a connection of its own, for the tests of which
// window stays above which; and whether a window shows at all.
//
// Threads: any.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ui_test {

// The managed windows (their X window ids, which QWidget::winId gives), bottom first; empty when
// the display or its window manager does not answer.
std::vector<uint64_t> StackingOrder(const std::string& display);

// Whether upper lies above lower in that order (false when either is missing).
bool StackedAbove(const std::vector<uint64_t>& order, uint64_t upper, uint64_t lower);

// Whether the window is mapped and all its ancestors too, so that it shows (X's IsViewable):
// false for a window withdrawn or iconified, or when the display does not answer.
bool Viewable(const std::string& display, uint64_t window);

}  // namespace ui_test
