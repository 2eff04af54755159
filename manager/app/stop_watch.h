// The GUI thread's watch of the stop request (stop_signals.h sets it from a signal handler, where
// nothing of the GUI may be touched): a timer looks at the request every 200 ms while the watch
// lives and runs on_stop at each look once it was made. The timer also fires inside the GUI
// thread's modal loops (a box, a dialog), which on_stop may end.
//
// Threads: the GUI thread, with the component layer's application initialised.
#pragma once

#include <atomic>
#include <functional>

#include "vcl/timer.h"

class StopWatch {
 public:
  StopWatch(const std::atomic<bool>& stop, std::function<void()> on_stop);
  ~StopWatch();
  StopWatch(const StopWatch&) = delete;
  StopWatch& operator=(const StopWatch&) = delete;

 private:
  vcl::TTimer timer_{nullptr};
};
