/*
 * Starts the Qt application once for the whole test program and lets tests wait on its event loop
 * or act from within it. PumpUntil turns the loop itself, while Later and When only leave timers,
 * which fire when some loop runs on the GUI thread.
 */
#include "offscreen_environment.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <memory>

#include "vcl/application.h"

namespace vcl::test_support {
namespace {

// Static, since QApplication needs argc and argv valid for its whole life.
int g_argc = 1;
char g_program[] = "vcl_tests";
char* g_argv[] = {g_program, nullptr};

class OffscreenEnvironment final : public ::testing::Environment {
 public:
  void SetUp() override {
    // Must come before Initialize: Qt chooses its platform when the application object is made.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ASSERT_TRUE(Application().Initialize(g_argc, g_argv));
  }
  void TearDown() override { Application().Finalize(); }
};

// Registered before main runs; GoogleTest owns the object and deletes it.
[[maybe_unused]] ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new OffscreenEnvironment);

}  // namespace

bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > limit.count()) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return true;
}

void Later(std::function<void()> action, std::chrono::milliseconds delay) {
  QTimer::singleShot(static_cast<int>(delay.count()), QApplication::instance(), std::move(action));
}

void When(std::function<bool()> ready, std::function<void()> action,
          std::chrono::milliseconds limit) {
  auto* timer = new QTimer(QApplication::instance());
  // Shared with the timer's handler, which runs after this function has returned.
  auto elapsed = std::make_shared<QElapsedTimer>();
  elapsed->start();
  QObject::connect(timer, &QTimer::timeout,
                   [timer, elapsed, limit, ready = std::move(ready), action = std::move(action)] {
                     const bool due = ready();
                     if (!due && elapsed->elapsed() <= limit.count()) return;
                     // Stopped before the action, which may run a modal loop: a timer still
                     // ticking there would start the action again.
                     timer->stop();
                     if (due) {
                       action();
                     } else {
                       ADD_FAILURE() << "what the test waited for did not come within "
                                     << limit.count() << " ms";
                     }
                     timer->deleteLater();
                   });
  timer->start(5);
}

}  // namespace vcl::test_support
