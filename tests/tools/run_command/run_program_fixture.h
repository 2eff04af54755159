// The fixture of the tests of the program qvrun: qvrun on a pseudo-terminal or a pipe, over a
// stand-in manager (a script in a temporary installation) and a stand-in demo bank, in a temporary
// registry folder, temporary folder and runtime folder.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "framework/types/running_marker.h"
#include "qvplatform/process_marker.h"
#include "qvplatform/registry.h"
#include "qvplatform/settings.h"
#include "qvplatform/unique_fd.h"
#include "terminal/terminal_run.h"

namespace run_program_test {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Far above what each step takes, so that a loaded machine does not fail them.
constexpr std::chrono::milliseconds kLimit = 60s;

// qvrun in a session of its own, on a pseudo-terminal or with its output on a pipe, with this
// process's environment.
class RunProgram : public TerminalRun {
 public:
  // added: "NAME=value" texts set on top of this process's environment; typed_ahead: keys on
  // the terminal before the program starts.
  bool Start(const std::vector<std::string>& arguments, bool on_terminal,
             const std::vector<std::string>& added = {}, const std::string& typed_ahead = {}) {
    std::vector<std::string> dropped;
    for (const std::string& entry : added) dropped.push_back(entry.substr(0, entry.find('=')));
    std::vector<std::string> environment = EnvironmentWithout(dropped);
    environment.insert(environment.end(), added.begin(), added.end());
    return TerminalRun::Start(arguments, environment, on_terminal, typed_ahead);
  }
  bool ReadUntil(const std::function<bool()>& done) { return TerminalRun::ReadUntil(done, kLimit); }
  bool Type(const std::string& text) {
    for (const char character : text) {
      if (!TerminalRun::Type(character)) return false;
    }
    return true;
  }
  // Its shell status, or -1 when it did not end within the limit.
  int Wait(std::chrono::milliseconds limit = kLimit) {
    const int status = TerminalRun::Wait(limit);
    if (status == -1) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
};

class RunProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/qvrun-test.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    fs::create_directories(root_ + "/install/Bin");
    fs::create_directories(root_ + "/tmp");
    fs::create_directories(root_ + "/run");
    fs::create_directories(root_ + "/reg");
    fs::permissions(root_ + "/reg", fs::perms::owner_all);
    for (const char* name :
         {"TMPDIR", "XDG_RUNTIME_DIR", "QVSDK_REGISTRY_DIR", "QVSDK_DEMO_CHECK", "QV_TEST_PORT"}) {
      const char* value = getenv(name);
      saved_environment_.emplace_back(name,
                                      value ? std::optional<std::string>(value) : std::nullopt);
    }
    setenv("TMPDIR", (root_ + "/tmp").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (root_ + "/run").c_str(), 1);
    setenv("QVSDK_REGISTRY_DIR", (root_ + "/reg").c_str(), 1);
  }

  void TearDown() override {
    run_.reset();
    // The stand-in manager ends with its run; one left would be this test's fault.
    EXPECT_EQ(ManagerPid(), 0) << "a stand-in manager was left behind";
    if (const pid_t left = ManagerPid()) kill(left, SIGKILL);
    for (const auto& [name, value] : saved_environment_) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  // The stand-in manager: a script, by default of the shell (the script's body).
  void WriteManager(const std::string& body, const std::string& interpreter = "/bin/sh") {
    const std::string path = root_ + "/install/Bin/QVSdkManager";
    std::ofstream(path) << "#!" << interpreter << "\n" << body;
    fs::permissions(path, fs::perms::owner_all);
  }

  // The stand-in demo bank: a shell script that says its port as the demo bank does and ends
  // once the run it watches (--end-with) has gone; exits is put in place of that line when given.
  void WriteBank(const std::string& exits = "") {
    const std::string path = root_ + "/bank";
    std::ofstream(path) << "#!/bin/sh\n"
                        << exits
                        << "while [ $# -gt 0 ]; do [ \"$1\" = --end-with ] && run=$2; shift; done\n"
                           "echo 'qvhostsim listening on http://127.0.0.1:4711'\n"
                           "while kill -0 \"$run\" 2>/dev/null; do sleep 0.05; done\n";
    fs::permissions(path, fs::perms::owner_all);
  }

  // prefix: arguments before the run's own (a program the run is started by, or the check's
  // guard); run_arguments: the run's after --install and --port.
  void Launch(const std::vector<std::string>& manager_arguments, bool on_terminal = false,
              const std::vector<std::string>& prefix = {},
              const std::vector<std::string>& run_arguments = {}) {
    std::vector<std::string> arguments = prefix;
    arguments.insert(arguments.end(),
                     {QV_RUN_PROGRAM, "--install", root_ + "/install", "--port", "18080"});
    arguments.insert(arguments.end(), run_arguments.begin(), run_arguments.end());
    arguments.push_back("--");
    arguments.insert(arguments.end(), manager_arguments.begin(), manager_arguments.end());
    run_ = std::make_unique<RunProgram>();
    ASSERT_TRUE(run_->Start(arguments, on_terminal));
  }

  // The run over the stand-in bank: the demo road, the demo user's login by default.
  void LaunchDemo(const std::vector<std::string>& manager_arguments = {}) {
    Launch(manager_arguments, false, {}, {"--demo-bank", root_ + "/bank", "--pki", root_});
  }

  // The pid of the stand-in bank, 0 when none runs.
  pid_t BankPid() const {
    const std::string bank = std::string("/bin/sh") + '\0' + root_ + "/bank" + '\0';
    std::error_code unreadable;
    for (const auto& entry : fs::directory_iterator("/proc", unreadable)) {
      const std::string name = entry.path().filename().string();
      if (name.find_first_not_of("0123456789") != std::string::npos) continue;
      std::ifstream command_line(entry.path() / "cmdline");
      std::string line;
      std::getline(command_line, line);
      if (line.rfind(bank, 0) == 0) return std::stoi(name);
    }
    return 0;
  }

  // Waits until the stand-in bank has gone (it watches its run).
  void AwaitBanksEnd() const {
    const auto gone = Clock::now() + kLimit;
    while (BankPid() != 0 && Clock::now() < gone) {
      std::this_thread::sleep_for(10ms);
    }
    EXPECT_EQ(BankPid(), 0) << "the stand-in bank was left";
  }

  // The check of a second run, in this process's environment: its status.
  int Check() {
    run_ = std::make_unique<RunProgram>();
    EXPECT_TRUE(
        run_->Start({QV_RUN_PROGRAM, "--check-free", "--install", root_ + "/install"}, false));
    return run_->Wait();
  }

  void SetEnvironment(const char* name, const std::string& value) {
    setenv(name, value.c_str(), 1);
  }

  // The stand-in manager's pid, 0 while none runs (a zombie counts as gone).
  pid_t ManagerPid() const {
    std::error_code unreadable;
    for (const auto& entry : fs::directory_iterator("/proc", unreadable)) {
      const std::string name = entry.path().filename().string();
      if (name.find_first_not_of("0123456789") != std::string::npos) continue;
      std::ifstream command_line(entry.path() / "cmdline");
      std::string text;
      std::getline(command_line, text);
      if (text.find(root_ + "/install/Bin/QVSdkManager") == std::string::npos) continue;
      std::ifstream stat(entry.path() / "stat");
      std::string line;
      std::getline(stat, line);
      const size_t state = line.rfind(") ");
      if (state != std::string::npos && line[state + 2] != 'Z') return std::stoi(name);
    }
    return 0;
  }

  // The manager's end bound as short as it gets: the run's margin alone (15 s).
  void ShortestEndBound() const {
    platform::FileRegistry registry(root_ + "/reg/");
    const std::pair<const char*, const char*> settings[] = {{"ChannelPostTimeoutMs", "1"},
                                                            {"ManagerEndGraceMs", "0"}};
    for (const auto& [name, value] : settings) {
      ASSERT_EQ(registry.SetValue(platform::kHKeyLocalMachine, std::string(platform::kSettingsKey),
                                  platform::RegValue::Sz(name, value)),
                platform::RegStatus::kOk);
    }
  }

  // Whether the run's terminal echoes now.
  bool Echoes() const {
    termios modes{};
    return tcgetattr(run_->Terminal(), &modes) == 0 && (modes.c_lflag & ECHO) != 0;
  }

  // Nothing of the words is shown, nothing typed is left for the shell, and the terminal's modes
  // are those it had before the run.
  void ExpectNothingShownOrLeft(const std::vector<std::string>& words) const {
    for (const std::string& word : words) EXPECT_FALSE(run_->Shows(word)) << run_->Shown();
    EXPECT_EQ(run_->LeftForTheShell(), "");
    std::string why;
    EXPECT_TRUE(run_->ModesAsAtStart(why)) << why;
  }

  // Makes the file in the temporary folder: a gate the stand-ins wait for.
  void Touch(const std::string& name) const { std::ofstream(root_ + "/tmp/" + name); }

  // Whether every key typed so far has been taken from the terminal's input: the terminal gathers
  // no lines (the run's hold reads each key as it comes) and nothing waits there unread. The
  // terminal's own view, seen from its side that this process keeps, rather than from the run's
  // /proc, which is root's alone (the run is not dumpable). The poll first moves the keys still
  // on their way from the typing side into the terminal's input, so that those just typed count.
  bool TypedKeysTaken() const {
    termios modes{};
    if (tcgetattr(run_->Terminal(), &modes) != 0 || (modes.c_lflag & ICANON) != 0) return false;
    pollfd terminal{run_->Terminal(), POLLIN, 0};
    if (poll(&terminal, 1, 0) != 0) return false;
    int waiting = 0;
    return ioctl(run_->Terminal(), FIONREAD, &waiting) == 0 && waiting == 0;
  }

  // Types the text on the run's terminal and waits until the run has taken every key (it reads
  // them as they come), within a bound; whether it did.
  bool TypeReadByRun(const std::string& text) {
    if (!run_->Type(text)) return false;
    return run_->TerminalRun::ReadUntil([&] { return TypedKeysTaken(); }, 20s);
  }

  std::string root_;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_environment_;
  std::unique_ptr<RunProgram> run_;
};

// The stand-in manager of the demo road: its service's line, then the demo user's login from its
// input; it ends cleanly on TERM.
constexpr char kDemoManager[] =
    "trap 'echo \"QVSdkManager: ended cleanly\"; exit 0' TERM\n"
    "echo 'QVSdkManager: HTTP service on port 18080'\n"
    "read name; read password\n"
    "echo \"QVSdkManager: $name logged in with ${#password} characters\"\n"
    "while :; do sleep 0.05; done\n";

// The stand-in managers are perl scripts: perl catches no signal of its own.
constexpr char kPerl[] = "/usr/bin/perl";

}  // namespace run_program_test
