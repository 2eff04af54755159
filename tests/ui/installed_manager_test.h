// The fixture of tests that run the installed QVSdkManager in a process of its own, started by
// the run script (tools/install_and_run.sh) against its demo bank: a temporary root for the
// installation, the registry and the temporary folders, the run script on a thread of its own,
// the manager's process found by its program file, and its system log.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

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

namespace installed_manager {

inline constexpr char kSettingsKey[] = "SOFTWARE\\ZRT\\QvSdk\\Settings";

inline bool Await(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return true;
}

// A UTF-8 text in the code page of the manager's logs.
inline std::string Gbk(const char8_t* text) {
  return platform::ConvertText(reinterpret_cast<const char*>(text), platform::kCodePageUtf8,
                               platform::kCodePageGbk);
}

class InstalledManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    namespace fs = std::filesystem;
    root_ = ui_test::NewRunRoot("qvsdk-end");
    ASSERT_FALSE(root_.empty());
    build_ = fs::path(QV_SYSDATA_DIR).parent_path().string();
    install_ = root_ + "install";
  }

  void TearDown() override {
    if (runner_.joinable()) {
      if (!ended_.load() && pid_ > 0) kill(pid_, SIGKILL);
      runner_.join();
    }
    std::error_code ignored;
    if (!root_.empty()) std::filesystem::remove_all(root_, ignored);
  }

  // Runs qvreg on the test's registry; its output.
  std::string Registry(const std::vector<std::string>& arguments) {
    std::string output;
    platform::RunOptions options;
    options.time_limit = std::chrono::seconds(30);
    options.set_environment = {"QVSDK_REGISTRY_DIR=" + root_ + "reg"};
    std::vector<std::string> argv = {"qvreg"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    const platform::RunResult result =
        platform::RunAndWait(build_ + "/Bin/qvreg", argv, output, options);
    EXPECT_EQ(result.exit_code, 0) << output;
    return output;
  }
  void SetRegistry(const std::string& key, const std::string& name, const std::string& value) {
    Registry({"set", "HKEY_LOCAL_MACHINE", key, name, "sz", value});
  }

  // Starts the run script with its demo bank and demo login, with the environment's additions
  // and removals; returns once the manager's process runs (pid_), or the script has ended.
  void StartRunScript(const std::vector<std::string>& environment,
                      const std::vector<std::string>& unset = {}) {
    platform::RunOptions options;
    options.time_limit = std::chrono::seconds(170);
    const std::string source = QV_SOURCE_DIR;
    options.unset_environment = {"QVSDK_HOST_LIST_URL", "QVSDK_BANK_ROOTS", "QVSDK_DEMO_CHECK",
                                 "QVSDK_INSTALLED"};
    options.unset_environment.insert(options.unset_environment.end(), unset.begin(), unset.end());
    options.set_environment = {
        "QVSDK_INSTALL_DIR=" + install_,
        "QVSDK_REGISTRY_DIR=" + root_ + "reg",
        "QVSDK_SERVICE_PORT=" + std::to_string(20000 + std::random_device()() % 12000),
        "TMPDIR=" + root_ + "tmp",
        "XDG_RUNTIME_DIR=" + root_ + "run",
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
          return pid_ > 0 || ended_.load();
        },
        std::chrono::seconds(120)))
        << "QVSdkManager did not start";
    ASSERT_FALSE(ended_.load()) << output_;
  }

  // Waits for the demo user's login.
  void AwaitDemoLogin() {
    ASSERT_TRUE(Await([&] { return Logged(Gbk(u8"用户hsuser01登录成功")) || ended_.load(); },
                      std::chrono::seconds(60)) &&
                !ended_.load())
        << "the demo user did not log in:\n"
        << SysLog() << (ended_.load() ? "\nthe run script ended:\n" + output_ : std::string());
  }

  int ManagerPid() const { return ui_test::InstalledManagerPid(install_); }
  std::string SysLog() const { return ui_test::InstalledSysLog(install_); }
  bool Logged(const std::string& text) const { return SysLog().find(text) != std::string::npos; }

  // The end's lines once the run script has ended: the demo user logged out before the
  // manager's last line, and no session abandoned.
  void ExpectUsersLoggedOut() {
    ASSERT_TRUE(Await([&] { return ended_.load(); }, std::chrono::seconds(60)))
        << "the run script did not end";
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

  std::string root_, build_, install_;
  std::thread runner_;
  std::atomic<bool> ended_{false};
  platform::RunResult result_;
  std::string output_;
  int pid_ = 0;
};

}  // namespace installed_manager
