// A bound over the boxes and modal dialogs that run their own loops on the GUI thread. A box's
// loop runs inside whatever served the event that opened it (a pump of the test), and nothing
// returns to that pump until the box closes: a box nobody answers would keep the pump, and the
// test, waiting for ever. So a timer watches, which every loop of the GUI thread serves, the
// box's own included: once the bound has passed, a box, modal dialog or pop-up menu whose loop
// opened while the bound lives is recorded with its text and closed, the innermost first, until
// the loops are back at the level the bound began at; the running test then fails naming each.
// Beyond the bounds, every test is watched: a box or a file or folder dialog left unanswered for a
// minute wherever its loop runs (a click's handler opened it) is closed and fails the test.
//
// Threads: the GUI thread.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <QPointer>
#include <QWidget>

class QTimer;

namespace ui_test {

class LoopBound {
 public:
  // `what` names the waiting in the failure ("the pump", "the test's end").
  LoopBound(std::chrono::milliseconds limit, std::string what);
  // Fails the running test naming what was closed, when anything was.
  ~LoopBound();
  LoopBound(const LoopBound&) = delete;
  LoopBound& operator=(const LoopBound&) = delete;

  bool Passed() const;
  // What was closed so far, one line each.
  const std::vector<std::string>& Closed() const { return closed_; }

 private:
  void Tick();

  std::chrono::steady_clock::time_point end_;
  std::string what_;
  int level_;
  std::vector<std::string> closed_;
  std::vector<QPointer<QWidget>> closing_;
  std::unique_ptr<QTimer> timer_;
};

// A line naming the box (with its text) or the window.
std::string Described(QWidget& window);

// The end of a test: a box or modal dialog still shown fails the test and is closed; while the
// returned bound lives (the fixture's teardown), one that comes up is closed at once and fails
// the test too, so that the teardown never waits on one.
std::unique_ptr<LoopBound> EndOfTest();

}  // namespace ui_test
