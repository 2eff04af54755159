// The manager's end as a desktop logout brings it, on the operator tests' display: the installed
// QVSdkManager in a process of its own, started by the run script (tools/install_and_run.sh)
// against the demo bank with the demo user logged in, driven by keys as an operator drives it.
// SIGTERM comes while a box or a dialog is open: the program ends within a bound, the open box
// and dialog answered with their cancel, the demo user logged out (SDKM042) and SDKM039 written.
// A second SIGTERM while the bank answers the logout slowly ends the program at once.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "installed_manager_test.h"
#include "support/x_display.h"
#include "support/x_input.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using installed_manager::Await;
using installed_manager::Gbk;
using installed_manager::kSettingsKey;

// The end with the demo user's logout; generous for a sanitizer build on a busy machine, and far
// below the end's own bound (twice the channel's time-out of 60 s).
constexpr auto kEndLimit = 30s;
// The end after a second stop signal: at once.
constexpr auto kAtOnceLimit = 3s;

class ManagerEndTest : public installed_manager::InstalledManagerTest {
 protected:
  void SetUp() override {
    if (ui_test::Display() == nullptr) GTEST_SKIP() << "no X display could start";
    display_ = ui_test::Display()->Name();
    ASSERT_NO_FATAL_FAILURE(InstalledManagerTest::SetUp());
    // No certificate key: the online login dialog opens for a password login.
    SetRegistry(kSettingsKey, "KeyStoreFolder", "NoKey\\");
  }

  // The run script with its demo login; returns once the manager's window is up and the demo
  // user is logged in.
  void StartManager(const std::vector<std::string>& environment = {}) {
    std::vector<std::string> with_display = environment;
    with_display.push_back("DISPLAY=" + display_);
    ASSERT_NO_FATAL_FAILURE(StartRunScript(with_display));
    ASSERT_TRUE(Await([&] { return !ui_test::WindowsOf(display_, pid_).empty(); }, 120s))
        << "no window of QVSdkManager";
    ASSERT_NO_FATAL_FAILURE(AwaitDemoLogin());
    main_window_ = ui_test::WindowsOf(display_, pid_).front().id;
  }

  size_t WindowCount() const { return ui_test::WindowsOf(display_, pid_).size(); }

  // Keys to the manager's main window once it has the keyboard: a menu command, as the operator
  // gives it.
  void ToMainWindow(const std::string& key, const std::vector<std::string>& modifiers) {
    ASSERT_TRUE(ui_test::AwaitKeyboard(display_, main_window_, true, 30s))
        << "the main window did not get the keyboard";
    ASSERT_TRUE(ui_test::PressKey(display_, key, modifiers)) << key;
  }

  // Waits for a window of the manager with that title (UTF-8); its id, or 0 when none comes.
  uint64_t Shown(const char8_t* title) {
    const std::string wanted = reinterpret_cast<const char*>(title);
    uint64_t shown = 0;
    Await(
        [&] {
          for (const ui_test::XWindow& window : ui_test::WindowsOf(display_, pid_)) {
            if (window.title == wanted) shown = window.id;
          }
          return shown != 0;
        },
        60s);
    return shown;
  }

  // SIGTERM as the desktop sends it; the time until the whole run (the manager, then the run
  // script with the demo bank) ended, bounded by limit.
  std::chrono::milliseconds Terminate(std::chrono::milliseconds limit) {
    const auto sent = Clock::now();
    kill(pid_, SIGTERM);
    Await([&] { return ManagerPid() == 0; }, limit);
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - sent);
  }

  std::string display_;
  uint64_t main_window_ = 0;
};

TEST_F(ManagerEndTest, SigtermWithTheLoginErrorBoxOpenEndsAndLogsTheUsersOut) {
  ASSERT_NO_FATAL_FAILURE(StartManager());
  // The login name the dialog proposes (the last one logged in, as the base module keeps it).
  SetRegistry("SOFTWARE\\ZRT\\QvSdk\\User", "LoginName", "hsclerk02");
  // Ctrl+I: the online login dialog, its password field focused; a wrong password, Enter: the
  // bank's refusal in a box that the login's thread waits on.
  ToMainWindow("i", {"Control_L"});
  const uint64_t dialog = Shown(u8"银企直联登录");
  ASSERT_NE(dialog, 0u) << "no login dialog";
  // The operator types once the dialog has the keyboard.
  ASSERT_TRUE(ui_test::AwaitKeyboard(display_, dialog, false, 30s))
      << "the login dialog did not get the keyboard";
  const size_t with_dialog = WindowCount();
  ASSERT_TRUE(ui_test::TypeText(display_, "wrong2026x"));
  ASSERT_TRUE(ui_test::PressKey(display_, "Return"));
  ASSERT_TRUE(Await([&] { return WindowCount() > with_dialog; }, 60s)) << "no refusal box";

  EXPECT_LT(Terminate(kEndLimit), kEndLimit) << "the manager did not end";
  ExpectUsersLoggedOut();
}

TEST_F(ManagerEndTest, SigtermWithThePasswordChangeDialogOpenEndsAndLogsTheUsersOut) {
  ASSERT_NO_FATAL_FAILURE(StartManager());
  // 登录 > 修改登录密码 for the logged-in (selected) user: a dialog on the user's session thread,
  // opened by a request of the window's command thread.
  ToMainWindow("l", {"Alt_L"});
  // The menu takes the keys once it is open.
  ASSERT_TRUE(Await([&] { return !ui_test::PopupsOf(display_, pid_).empty(); }, 30s))
      << "the menu did not open";
  for (const char* key : {"Down", "Down", "Return"}) {
    ASSERT_TRUE(ui_test::PressKey(display_, key)) << key;
  }
  ASSERT_NE(Shown(u8"修改登录密码"), 0u) << "no password change dialog";

  EXPECT_LT(Terminate(kEndLimit), kEndLimit) << "the manager did not end";
  ExpectUsersLoggedOut();
}

TEST_F(ManagerEndTest, ASecondSigtermDuringASlowEndEndsAtOnce) {
  const std::string delay_file = root_ + "bank_delay";
  ASSERT_NO_FATAL_FAILURE(StartManager({"QVSDK_DEMO_BANK_ARGS=--reply-delay-file " + delay_file}));
  // From now on the bank answers after 6 s: the logout of the end waits for it (and the demo
  // bank's own stop for the answer it holds).
  std::ofstream(delay_file) << 6000;
  const auto sent = Clock::now();
  kill(pid_, SIGTERM);
  // The end is under way: its first line is the progress panel's, the logout then waits. Past the
  // time in which further stop signals still belong to the first one.
  std::this_thread::sleep_for(2s);
  ASSERT_NE(ManagerPid(), 0) << "the end was not slow";
  EXPECT_LT(Terminate(kAtOnceLimit), kAtOnceLimit) << "the second SIGTERM did not end it";
  EXPECT_LT(Clock::now() - sent, 10s);
  ASSERT_TRUE(Await([&] { return ended_.load(); }, 30s)) << "the run script did not end";
  EXPECT_EQ(result_.exit_code, 128 + SIGTERM) << output_;
  EXPECT_NE(output_.find("a second stop signal ends the program at once"), std::string::npos)
      << output_;
}

}  // namespace
