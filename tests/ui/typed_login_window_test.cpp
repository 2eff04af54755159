// The window with the command line's --login whose credentials the operator types on the run
// command's terminal, which hands them over through a pipe: the window's loop serves its events
// while they are awaited, the login runs on the GUI thread once they came, and a stop while they
// are still awaited ends the window without waiting for them.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QTimer>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "main_window_fixture.h"
#include "manager/app/credentials_reader.h"

namespace {

using namespace std::chrono_literals;

// Far beyond what each step takes; only a loop or a reader that hangs reaches it.
constexpr auto kBound = 30s;

class TypedLoginWindowTest : public ui_test::MainWindowFixture {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(MainWindowFixture::SetUp());
    int ends[2] = {-1, -1};
    ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
    read_end_ = ends[0];
    write_end_ = ends[1];
  }

  void TearDown() override {
    CloseInput();
    if (read_end_ >= 0) close(read_end_);
    MainWindowFixture::TearDown();
  }

  // Runs the window as the program does with --login, its credentials read from the pipe; step
  // runs on the GUI thread every 50 ms while the loop runs (given the ticks so far) and returns
  // true once the window should end. A watchdog ends the input (and, through the stop request,
  // the loop) should the run pass its bound, and fails the test. The program's exit code.
  int Run(const std::function<bool(int tick)>& step) {
    ProgramOptions options;
    options.login = true;
    QTimer stepper;
    int tick = 0;
    QObject::connect(&stepper, &QTimer::timeout, [&] {
      if (step(++tick)) stop_.store(true);
    });
    stepper.start(50);
    std::mutex lock;
    std::condition_variable ended;
    bool done = false;
    std::thread watchdog([&] {
      std::unique_lock<std::mutex> guard(lock);
      if (ended.wait_for(guard, kBound, [&] { return done; })) return;
      watchdog_fired_.store(true);
      stop_.store(true);
      CloseInput();
    });
    const int result = RunMainWindow(
        form_, options, CredentialsSource{"", read_end_},
        [this](CredentialsOutcome outcome) { logins_.push_back(std::move(outcome)); },
        [](const std::string&) {}, stop_);
    form_ = nullptr;  // freed by the run
    {
      std::lock_guard<std::mutex> guard(lock);
      done = true;
    }
    ended.notify_all();
    watchdog.join();
    EXPECT_FALSE(watchdog_fired_.load()) << "the window's run passed its bound";
    return result;
  }

  bool Type(const std::string& keys) {
    return write(write_end_.load(), keys.data(), keys.size()) == static_cast<ssize_t>(keys.size());
  }
  void CloseInput() {
    const int end = write_end_.exchange(-1);
    if (end >= 0) close(end);
  }

  int read_end_ = -1;
  std::atomic<int> write_end_{-1};  // the watchdog's thread may close it
  std::atomic<bool> stop_{false};
  std::atomic<bool> watchdog_fired_{false};
  std::vector<CredentialsOutcome> logins_;  // what the login was run with, on the GUI thread
};

TEST_P(TypedLoginWindowTest, TheWindowAnswersWhileTheTypedLoginIsAwaitedAndLogsInOnceItCame) {
  constexpr int kTypedAt = 10;  // half a second of the loop without credentials
  int typed_at = 0;
  bool visible_while_awaited = false;
  const int result = Run([&](int tick) {
    if (tick < kTypedAt) {
      // The loop serves the window's events while nobody has typed yet.
      visible_while_awaited = Window().isVisible() && logins_.empty();
      return false;
    }
    if (typed_at == 0) {
      typed_at = tick;
      EXPECT_TRUE(Type("hsuser01\n"));
      EXPECT_TRUE(Type("Login#2026\n"));
    }
    return !logins_.empty();
  });
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(visible_while_awaited);
  EXPECT_EQ(typed_at, kTypedAt);
  ASSERT_EQ(logins_.size(), 1u);
  ASSERT_TRUE(logins_[0].credentials.has_value()) << logins_[0].refusal;
  EXPECT_EQ(logins_[0].credentials->login_name, "hsuser01");
}

TEST_P(TypedLoginWindowTest, AStopWhileTheTypedLoginIsAwaitedEndsTheWindowWithoutIt) {
  // The input stays open and silent; the stop comes after a few of the loop's turns.
  const int result = Run([](int tick) { return tick >= 5; });
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(logins_.empty());
}

INSTANTIATE_TEST_SUITE_P(Languages, TypedLoginWindowTest, ::testing::Values("English"),
                         [](const auto&) { return "English"; });

}  // namespace
