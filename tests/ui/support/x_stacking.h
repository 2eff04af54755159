// The stacking order of the windows on the test program's X display as the window manager keeps
// it (its _NET_CLIENT_LIST_STACKING), read over a connection of its own, for the tests of which
// window stays above which.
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

}  // namespace ui_test
