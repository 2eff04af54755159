// An operator working beside a program that runs its own loops on the GUI thread (a road that
// returns only when the program ends, with modal dialogs inside): the script runs on a thread of
// its own and does every look and every action on the GUI thread, queued there, so that the
// program runs as it would for a user. Looks wait for their answer; actions do not, since a
// click that opens a modal dialog returns only when the dialog closes.
//
// A script that ends with a failure of the test ends the program's loops (QCoreApplication::exit),
// so that a road waiting for a user returns. The GUI thread must serve its events (the program's
// loop, or Finish) while the script runs; a look it does not answer within a minute aborts the
// test program.
//
// Made, finished and destroyed on the GUI thread.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace ui_test {

class OperatorThread {
 public:
  explicit OperatorThread(std::function<void(OperatorThread&)> script);
  ~OperatorThread();
  OperatorThread(const OperatorThread&) = delete;
  OperatorThread& operator=(const OperatorThread&) = delete;

  // From the script: runs look on the GUI thread and waits until it has run.
  void Look(const std::function<void()>& look);
  // From the script: queues act on the GUI thread.
  void Act(std::function<void()> act);
  // From the script: whether done (asked on the GUI thread every 50 ms) came to hold in time.
  bool WaitFor(const std::function<bool()>& done,
               std::chrono::milliseconds limit = std::chrono::seconds(30));
  // From the script: whether the top-level window of that object name came to show and be the
  // active window in time (ActiveWindow, ui_driver.h), which is what the operator waits for
  // before acting on a window that has just appeared.
  bool WaitForActive(const std::string& name,
                     std::chrono::milliseconds limit = std::chrono::seconds(30));

  // On the GUI thread, once the program has ended: serves the GUI until the script is over.
  void Finish();

 private:
  std::atomic<bool> over_{false};
  std::thread thread_;
};

}  // namespace ui_test
