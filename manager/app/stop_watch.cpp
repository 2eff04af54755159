/*
 * Polls the stop flag from a GUI timer; the flag is held by reference and must outlive the watch.
 */
#include "manager/app/stop_watch.h"

#include <utility>

StopWatch::StopWatch(const std::atomic<bool>& stop, std::function<void()> on_stop) {
  timer_.SetInterval(200);
  timer_.OnTimer = [&stop, on_stop = std::move(on_stop)](vcl::TObject*) {
    if (stop.load()) on_stop();
  };
  timer_.SetEnabled(true);
}

StopWatch::~StopWatch() { timer_.SetEnabled(false); }
