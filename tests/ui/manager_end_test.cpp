// The manager's end as a desktop logout brings it, on the operator tests' display: the installed
// QVSdkManager in a process of its own, started by the run script (tools/install_and_run.sh)
// against the demo bank with the demo user logged in, driven by keys as an operator drives it.
// SIGTERM comes while a box or a dialog is open: the program ends within a bound, the open box
// and dialog answered with their cancel, the demo user logged out (SDKM042) and SDKM039 written.
// A second SIGTERM while the bank answers the logout slowly ends the program at once.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "installation/built_paths.h"
#include "installed_manager.h"
#include "qvplatform/child_process.h"
#include "qvplatform/text_convert.h"
#include "support/x_display.h"
#include "support/x_input.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr char kSettingsKey[] = "SOFTWARE\\ZRT\\QvSdk\\Settings";
constexpr char kDemoUser[] = "hsuser01";
// The end with the demo user's logout; generous for a sanitizer build on a busy machine, and far
// below the end's own bound (twice the channel's time-out of 60 s).
constexpr auto kEndLimit = 30s;
// The end after a second stop signal: at once.
constexpr auto kAtOnceLimit = 3s;

bool Await(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto end = Clock::now() + limit;
  while (!done()) {
    if (Clock::now() >= end) return false;
    std::this_thread::sleep_for(100ms);
  }
  return true;
}

std::string Gbk(const char8_t* text) {
  return platform::ConvertText(reinterpret_cast<const char*>(text), platform::kCodePageUtf8,
                               platform::kCodePageGbk);
}

class ManagerEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (ui_test::Display() == nullptr) GTEST_SKIP() << "no X display could start";
    display_ = ui_test::Display()->Name();
    root_ = ui_test::NewRunRoot("qvsdk-end");
    ASSERT_FALSE(root_.empty());
    build_ = fs::path(QV_SYSDATA_DIR).parent_path().string();
    install_ = root_ + "install";
    // No certificate key: the online login dialog opens for a password login.
    SetRegistry(kSettingsKey, "KeyStoreFolder", "NoKey\\");
  }

  void TearDown() override {
    if (runner_.joinable()) {
      if (!ended_.load() && pid_ > 0) kill(pid_, SIGKILL);
      runner_.join();
    }
    std::error_code ignored;
    if (!root_.empty()) fs::remove_all(root_, ignored);
  }

  void SetRegistry(const std::string& key, const std::string& name, const std::string& value) {
    std::string output;
    platform::RunOptions options;
    options.time_limit = 30s;
    options.set_environment = {"QVSDK_REGISTRY_DIR=" + root_ + "reg"};
    const platform::RunResult result =
        platform::RunAndWait(build_ + "/Bin/qvreg",
                             {"qvreg", "set", "HKEY_LOCAL_MACHINE", key, name, "sz", value},
                             output, options);
    ASSERT_EQ(result.exit_code, 0) << output;
  }

  // The run script with its demo login; returns once the manager's window is up and the demo
  // user is logged in.
  void StartManager(const std::vector<std::string>& environment = {}) {
    platform::RunOptions options;
    options.time_limit = 170s;
    const std::string source = QV_SOURCE_DIR;
    options.unset_environment = {"QVSDK_HOST_LIST_URL", "QVSDK_BANK_ROOTS", "QVSDK_DEMO_CHECK",
                                 "QVSDK_INSTALLED"};
    options.set_environment = {
        "QVSDK_INSTALL_DIR=" + install_,
        "QVSDK_REGISTRY_DIR=" + root_ + "reg",
        "QVSDK_SERVICE_PORT=" + std::to_string(20000 + std::random_device()() % 12000),
        "TMPDIR=" + root_ + "tmp",
        "XDG_RUNTIME_DIR=" + root_ + "run",
        "DISPLAY=" + display_,
        "LSAN_OPTIONS=suppressions=" + source + "/tests/support/sanitizer/lsan_suppressions.txt"};
    options.set_environment.insert(options.set_environment.end(), environment.begin(),
                                   environment.end());
    runner_ = std::thread([this, options, source] {
      result_ = platform::RunAndWait(source + "/tools/install_and_run.sh",
                                     {"install_and_run.sh", build_}, output_, options);
      ended_.store(true);
    });
    ASSERT_TRUE(Await(
        [&] {
          pid_ = ManagerPid();
          return pid_ > 0 && !ui_test::WindowsOf(display_, pid_).empty();
        },
        120s))
        << "no window of QVSdkManager";
    ASSERT_TRUE(Await([&] { return Logged(Gbk(u8"用户hsuser01登录成功")); }, 60s))
        << "the demo user did not log in:\n"
        << SysLog();
    main_window_ = ui_test::WindowsOf(display_, pid_).front().id;
  }

  int ManagerPid() const { return ui_test::InstalledManagerPid(install_); }
  std::string SysLog() const { return ui_test::InstalledSysLog(install_); }
  bool Logged(const std::string& text) const { return SysLog().find(text) != std::string::npos; }

  size_t WindowCount() const { return ui_test::WindowsOf(display_, pid_).size(); }

  // Keys to the manager's main window: a menu command, as the operator gives it.
  void ToMainWindow(const std::string& key, const std::vector<std::string>& modifiers) {
    ui_test::ActivateWindow(display_, main_window_);
    std::this_thread::sleep_for(300ms);  // the window manager gives the focus
    ASSERT_TRUE(ui_test::PressKey(display_, key, modifiers)) << key;
  }

  // Waits for a window of the manager with that title (UTF-8).
  bool Shown(const char8_t* title, std::chrono::milliseconds limit = 60s) {
    const std::string wanted = reinterpret_cast<const char*>(title);
    return Await(
        [&] {
          for (const ui_test::XWindow& window : ui_test::WindowsOf(display_, pid_)) {
            if (window.title == wanted) return true;
          }
          return false;
        },
        limit);
  }

  // SIGTERM as the desktop sends it; the time until the whole run (the manager, then the run
  // script with the demo bank) ended, bounded by limit.
  std::chrono::milliseconds Terminate(std::chrono::milliseconds limit) {
    const auto sent = Clock::now();
    kill(pid_, SIGTERM);
    Await([&] { return ManagerPid() == 0; }, limit);
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - sent);
  }

  // The end's lines: the demo user logged out before the manager's last line.
  void ExpectUsersLoggedOut() {
    ASSERT_TRUE(Await([&] { return ended_.load(); }, 30s)) << "the run script did not end";
    EXPECT_EQ(result_.exit_code, 0) << output_;
    const std::string log = SysLog();
    const size_t logged_out = log.rfind(Gbk(u8"用户hsuser01已退出登录"));
    const size_t ended = log.rfind("SDKM039");
    EXPECT_NE(logged_out, std::string::npos) << platform::ConvertText(
        log, platform::kCodePageGbk, platform::kCodePageUtf8);
    EXPECT_NE(ended, std::string::npos);
    EXPECT_LT(logged_out, ended);
    EXPECT_EQ(log.find("SDKM283"), std::string::npos) << "a session was abandoned";
  }

  std::string display_, root_, build_, install_;
  std::thread runner_;
  std::atomic<bool> ended_{false};
  platform::RunResult result_;
  std::string output_;
  int pid_ = 0;
  uint64_t main_window_ = 0;
};

TEST_F(ManagerEndTest, SigtermWithTheLoginErrorBoxOpenEndsAndLogsTheUsersOut) {
  ASSERT_NO_FATAL_FAILURE(StartManager());
  // The login name the dialog proposes (the last one logged in, as the base module keeps it).
  SetRegistry("SOFTWARE\\ZRT\\QvSdk\\User", "LoginName", "hsclerk02");
  // Ctrl+I: the online login dialog, its password field focused; a wrong password, Enter: the
  // bank's refusal in a box that the login's thread waits on.
  ToMainWindow("i", {"Control_L"});
  ASSERT_TRUE(Shown(u8"银企直联登录")) << "no login dialog";
  const size_t with_dialog = WindowCount();
  std::this_thread::sleep_for(500ms);  // the dialog has the focus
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
  for (const char* key : {"Down", "Down", "Return"}) {
    std::this_thread::sleep_for(200ms);
    ASSERT_TRUE(ui_test::PressKey(display_, key)) << key;
  }
  ASSERT_TRUE(Shown(u8"修改登录密码")) << "no password change dialog";

  EXPECT_LT(Terminate(kEndLimit), kEndLimit) << "the manager did not end";
  ExpectUsersLoggedOut();
}

TEST_F(ManagerEndTest, ASecondSigtermDuringASlowEndEndsAtOnce) {
  const std::string delay_file = root_ + "bank_delay";
  ASSERT_NO_FATAL_FAILURE(
      StartManager({"QVSDK_DEMO_BANK_ARGS=--reply-delay-file " + delay_file}));
  // From now on the bank answers after 6 s: the logout of the end waits for it (and the demo
  // bank's own stop for the answer it holds).
  std::ofstream(delay_file) << 6000;
  const auto sent = Clock::now();
  kill(pid_, SIGTERM);
  // The end is under way: its first line is the progress panel's, the logout then waits.
  std::this_thread::sleep_for(1s);
  ASSERT_NE(ManagerPid(), 0) << "the end was not slow";
  EXPECT_LT(Terminate(kAtOnceLimit), kAtOnceLimit) << "the second SIGTERM did not end it";
  EXPECT_LT(Clock::now() - sent, 10s);
  ASSERT_TRUE(Await([&] { return ended_.load(); }, 30s)) << "the run script did not end";
  EXPECT_EQ(result_.exit_code, 128 + SIGTERM) << output_;
  EXPECT_NE(output_.find("a second stop signal ends the program at once"), std::string::npos)
      << output_;
}

}  // namespace
