/*
 * Runs a script on a second thread and brings its work to the GUI thread as queued Qt calls.
 * WaitForActive builds on WaitFor and that on Look, so a wait is a series of blocking round trips,
 * while Act only posts. The script thread sets over_ last, which lets Finish stop serving events
 * and join.
 */
#include "operator_thread.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMetaObject>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <memory>

#include "ui_driver.h"

namespace ui_test {

using namespace std::chrono_literals;

OperatorThread::OperatorThread(std::function<void(OperatorThread&)> script) {
  thread_ = std::thread([this, script = std::move(script)] {
    script(*this);
    if (::testing::Test::HasFailure()) {
      Act([] { QCoreApplication::exit(1); });
    }
    over_.store(true);
  });
}

OperatorThread::~OperatorThread() { Finish(); }

void OperatorThread::Look(const std::function<void()>& look) {
  // Shared with the queued call, because the waiting side can wake and return while set_value is
  // still finishing.
  auto answered = std::make_shared<std::promise<void>>();
  std::future<void> answer = answered->get_future();
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [look, answered] {
        look();
        answered->set_value();
      },
      Qt::QueuedConnection);
  if (answer.wait_for(60s) != std::future_status::ready) {
    std::fprintf(stderr, "operator: the GUI thread did not answer for a minute\n");
    std::abort();
  }
}

void OperatorThread::Act(std::function<void()> act) {
  QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(act), Qt::QueuedConnection);
}

bool OperatorThread::WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  for (;;) {
    bool held = false;
    Look([&] { held = done(); });
    if (held) return true;
    // Checked after the look, so even a limit of zero asks once.
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(50ms);
  }
}

bool OperatorThread::WaitForActive(const std::string& name, std::chrono::milliseconds limit) {
  return WaitFor([&name] { return ActiveWindow(name) != nullptr; }, limit);
}

void OperatorThread::Finish() {
  // Joining at once would deadlock with a script that waits in Look for this thread.
  while (!over_.load()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    std::this_thread::sleep_for(5ms);
  }
  if (thread_.joinable()) thread_.join();
}

}  // namespace ui_test
