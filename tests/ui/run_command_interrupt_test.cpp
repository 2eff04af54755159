// Ctrl-C in the run command's terminal, as the operator gives it: the run script
// (tools/install_and_run.sh) in a session of its own on a pseudo-terminal, its controlling
// terminal, against the demo bank with the demo user logged in; once it printed its curl line,
// the terminal's interrupt character. The terminal's SIGINT reaches the whole foreground process
// group, the manager as well as the script: the one Ctrl-C is one request to end, so the demo
// user is logged out, SDKM039 written and the run ends cleanly, on the console and with the
// window. A second Ctrl-C while the bank answers the logout slowly ends the manager at once.
// Stops from outside end the run the same way: a stop signal to the run's whole process group
// (what a supervisor or `timeout` sends, with or without a terminal), a hang-up of the manager,
// the terminal closing; and a SIGKILL of the run's group leaves no demo bank behind.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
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
#include "qvplatform/text_convert.h"
#include "support/x_display.h"
#include "support/x_input.h"
#include "terminal/gbk_locale.h"
#include "terminal/terminal_run.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr char kInterrupt = '\x03';  // the terminal's VINTR, Ctrl-C
constexpr char kCurlLine[] = "  curl -s -d ";
// The start (an install, the demo bank, the manager with its login) in a sanitizer build on a
// busy machine.
constexpr auto kStartLimit = 150s;
// The end with the demo user's logout, far below the end's own bound.
constexpr auto kEndLimit = 45s;
// The manager's end after a second Ctrl-C: at once.
constexpr auto kAtOnceLimit = 3s;

std::string Gbk(const char8_t* text) {
  return platform::ConvertText(reinterpret_cast<const char*>(text), platform::kCodePageUtf8,
                               platform::kCodePageGbk);
}

// A loopback port that this process holds bound without listening, as another program may: a
// connect to it is refused, so the run's probe for a free port takes it, and a bind fails.
class PortHolder {
 public:
  explicit PortHolder(int port) : socket_(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    holds_ = socket_ >= 0 &&
             bind(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  }
  ~PortHolder() {
    if (socket_ >= 0) close(socket_);
  }
  PortHolder(const PortHolder&) = delete;
  PortHolder& operator=(const PortHolder&) = delete;
  bool Holds() const { return holds_; }

 private:
  int socket_;
  bool holds_ = false;
};

// The run command in a temporary installation, registry and temporary folder, with or without
// the manager's window.
class RunCommandTest : public ::testing::Test {
 protected:
  explicit RunCommandTest(bool window) : window_(window) {}

  void SetUp() override {
    if (window_ && ui_test::Display() == nullptr) GTEST_SKIP() << "no X display could start";
    root_ = ui_test::NewRunRoot("qvsdk-interrupt");
    ASSERT_FALSE(root_.empty());
    build_ = fs::path(QV_SYSDATA_DIR).parent_path().string();
    install_ = root_ + "install";
    port_ = 20000 + static_cast<int>(std::random_device()() % 12000);
  }

  void TearDown() override {
    run_.reset();
    std::error_code ignored;
    if (!root_.empty()) fs::remove_all(root_, ignored);
  }

  // The environment of the run and of its programs: this test's installation, registry,
  // temporary folders and service port, the display on the window road, and more.
  std::vector<std::string> Environment(const std::vector<std::string>& more = {}) const {
    const std::string source = QV_SOURCE_DIR;
    const std::vector<std::string> dropped = {
        "QVSDK_HOST_LIST_URL", "QVSDK_BANK_ROOTS",     "QVSDK_DEMO_CHECK",
        "QVSDK_INSTALLED",     "QVSDK_DEMO_BANK_ARGS", "DISPLAY",
        "WAYLAND_DISPLAY",     "LSAN_OPTIONS",         "TMPDIR",
        "XDG_RUNTIME_DIR",     "QVSDK_INSTALL_DIR",    "QVSDK_REGISTRY_DIR",
        "QVSDK_SERVICE_PORT",  "QT_QPA_PLATFORM"};
    std::vector<std::string> env = EnvironmentWithout(dropped);
    env.insert(env.end(), {"QVSDK_INSTALL_DIR=" + install_, "QVSDK_REGISTRY_DIR=" + root_ + "reg",
                           "QVSDK_SERVICE_PORT=" + std::to_string(port_), "TMPDIR=" + root_ + "tmp",
                           "XDG_RUNTIME_DIR=" + root_ + "run",
                           "LSAN_OPTIONS=suppressions=" + source +
                               "/tests/support/sanitizer/lsan_suppressions.txt"});
    if (window_) {
      env.insert(env.end(), {"DISPLAY=" + ui_test::Display()->Name(), "QT_QPA_PLATFORM=xcb"});
    }
    // A variable of more replaces the one above.
    for (const std::string& entry : more) {
      const std::string name = entry.substr(0, entry.find('=') + 1);
      std::erase_if(env, [&](const std::string& set) { return set.rfind(name, 0) == 0; });
    }
    env.insert(env.end(), more.begin(), more.end());
    return env;
  }

  // Starts the run script on its terminal (or without one), with the manager's arguments.
  void Launch(const std::vector<std::string>& more_environment = {}, bool on_terminal = true,
              const std::vector<std::string>& manager_arguments = {}) {
    std::vector<std::string> arguments = {std::string(QV_SOURCE_DIR) + "/tools/install_and_run.sh",
                                          build_};
    arguments.insert(arguments.end(), manager_arguments.begin(), manager_arguments.end());
    run_ = std::make_unique<TerminalRun>();
    ASSERT_TRUE(run_->Start(arguments, Environment(more_environment), on_terminal));
  }

  // The run script on its terminal (or without one), until it printed the curl line with the demo
  // user logged in.
  void StartRun(const std::vector<std::string>& more_environment = {}, bool on_terminal = true) {
    ASSERT_NO_FATAL_FAILURE(Launch(more_environment, on_terminal));
    ASSERT_TRUE(run_->ReadUntil([&] { return run_->Shows(kCurlLine); }, kStartLimit))
        << "no curl line:\n"
        << run_->Shown();
    ASSERT_TRUE(run_->Shows("The account list of the logged-in user hsuser01"))
        << "the demo user did not log in:\n"
        << run_->Shown();
    ASSERT_NE(ManagerPid(), 0);
  }

  int ManagerPid() const { return ui_test::InstalledManagerPid(install_); }
  std::string SysLog() const { return ui_test::InstalledSysLog(install_); }
  bool ManagerLogged(const std::string& text) const {
    return SysLog().find(text) != std::string::npos;
  }

  // The end's lines of the system log: the demo user logged out before SDKM039.
  void ExpectLoggedOutThenEnded() const {
    const std::string log = SysLog();
    const size_t logged_out = log.rfind(Gbk(u8"用户hsuser01已退出登录"));
    const size_t ended = log.rfind("SDKM039");
    ASSERT_NE(logged_out, std::string::npos)
        << platform::ConvertText(log, platform::kCodePageGbk, platform::kCodePageUtf8);
    ASSERT_NE(ended, std::string::npos);
    EXPECT_LT(logged_out, ended);
  }

  // The processes whose command line names this test's root: the run's demo bank among them.
  std::vector<pid_t> ProcessesOfTheRun() const {
    std::vector<pid_t> found;
    std::error_code unreadable;
    for (const auto& entry : fs::directory_iterator("/proc", unreadable)) {
      const std::string name = entry.path().filename().string();
      if (name.find_first_not_of("0123456789") != std::string::npos) continue;
      // Its arguments, apart by zeros on one line; empty once it has gone meanwhile.
      const std::string command_line = FirstLineOf(entry.path().string() + "/cmdline");
      if (command_line.find(root_) != std::string::npos) found.push_back(std::stoi(name));
    }
    return found;
  }

  const bool window_;
  std::string root_, build_, install_;
  int port_ = 0;  // the first port the run tries for its service
  std::unique_ptr<TerminalRun> run_;
};

class RunCommandInterruptTest : public RunCommandTest, public ::testing::WithParamInterface<bool> {
 protected:
  RunCommandInterruptTest() : RunCommandTest(GetParam()) {}
};

TEST_P(RunCommandInterruptTest, OneCtrlCLogsTheUserOutAndEndsCleanly) {
  ASSERT_NO_FATAL_FAILURE(StartRun());
  ASSERT_TRUE(run_->Type(kInterrupt));
  const int status = run_->Wait(kEndLimit);
  ASSERT_NE(status, -1) << "the run did not end:\n" << run_->ShownAndLeft();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << run_->Shown();
  EXPECT_FALSE(run_->Shows("a second stop signal")) << run_->Shown();
  EXPECT_TRUE(run_->Shows("Stopped the manager and the demo bank.")) << run_->Shown();
  EXPECT_EQ(ManagerPid(), 0);
  ExpectLoggedOutThenEnded();
}

TEST_P(RunCommandInterruptTest, ASecondCtrlCDuringASlowEndEndsAtOnce) {
  const std::string delay_file = root_ + "bank_delay";
  ASSERT_NO_FATAL_FAILURE(StartRun({"QVSDK_DEMO_BANK_ARGS=--reply-delay-file " + delay_file}));
  // From now on the bank answers after 6 s: the logout of the end waits for it.
  std::ofstream(delay_file) << 6000;
  ASSERT_TRUE(run_->Type(kInterrupt));
  // Past the time in which further stop signals still belong to the first one.
  run_->ReadUntil([] { return false; }, 2s);
  ASSERT_NE(ManagerPid(), 0) << "the end was not slow:\n" << run_->Shown();
  const auto sent = Clock::now();
  ASSERT_TRUE(run_->Type(kInterrupt));
  run_->ReadUntil([&] { return ManagerPid() == 0; }, kAtOnceLimit);
  EXPECT_EQ(ManagerPid(), 0) << "the second Ctrl-C did not end the manager";
  EXPECT_LT(Clock::now() - sent, kAtOnceLimit);
  const int status = run_->Wait(kEndLimit);
  ASSERT_NE(status, -1) << "the run did not end:\n" << run_->ShownAndLeft();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGINT) << status << "\n"
                                                                        << run_->Shown();
  EXPECT_TRUE(run_->Shows("a second stop signal ends the program at once")) << run_->Shown();
  EXPECT_TRUE(run_->Shows("Stopped the manager and the demo bank.")) << run_->Shown();
}

// A service port that another program holds fails the start with its box. The run says why and
// stops, its one stop signal ending the manager with the box open: no wait for a login that
// cannot come, no second signal, the reason in the system log before the end's SDKM039.
TEST_P(RunCommandInterruptTest, AStartThatFailsStopsTheRunAndSaysWhy) {
  const PortHolder holder(port_);
  ASSERT_TRUE(holder.Holds()) << "port " << port_ << " is taken";
  ASSERT_NO_FATAL_FAILURE(Launch());
  const int status = run_->Wait(kStartLimit);
  ASSERT_NE(status, -1) << "the run did not end:\n" << run_->ShownAndLeft();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status << "\n" << run_->Shown();
  const std::string port = std::to_string(port_);
  const std::string reason = "cannot bind 127.0.0.1:" + port + ": Address already in use";
  EXPECT_TRUE(run_->Shows(
      "The run stops: QVSdkManager could not start its request service on port " + port + ":"))
      << run_->Shown();
  EXPECT_TRUE(run_->Shows(reason)) << run_->Shown();
  EXPECT_FALSE(run_->Shows("did not get ready")) << run_->Shown();
  EXPECT_FALSE(run_->Shows("a second stop signal")) << run_->Shown();
  EXPECT_TRUE(run_->Shows("Stopped the manager and the demo bank.")) << run_->Shown();
  EXPECT_EQ(ManagerPid(), 0);
  const std::string log = SysLog();
  const size_t failed = log.find(reason);
  ASSERT_NE(failed, std::string::npos) << log;
  EXPECT_LT(failed, log.rfind("SDKM039")) << log;
  EXPECT_EQ(ProcessesOfTheRun(), std::vector<pid_t>{}) << "left behind by the run";
}

INSTANTIATE_TEST_SUITE_P(Roads, RunCommandInterruptTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? std::string("Window") : std::string("Console");
                         });

class RunCommandWindowTest : public RunCommandTest {
 protected:
  RunCommandWindowTest() : RunCommandTest(true) {}

  // Starts the installed manager alone on the desktop with the start of its service, and waits
  // until it said that its service did not start and shows that many windows, its box among them.
  void StartUntilItsBoxShows(TerminalRun& manager, size_t windows_with_the_box) {
    ASSERT_TRUE(
        manager.Start({install_ + "/Bin/QVSdkManager", "--start-service", "--listen", "127.0.0.1"},
                      Environment(), false));
    ASSERT_TRUE(manager.ReadUntil(
        [&] { return manager.Shows("the request service did not start"); }, kStartLimit))
        << manager.Shown();
    const std::string display = ui_test::Display()->Name();
    // Started without a terminal, the program leads its own process group.
    const auto box_shown = [&] {
      return ui_test::WindowsOf(display, manager.Group()).size() >= windows_with_the_box;
    };
    ASSERT_TRUE(manager.ReadUntil(box_shown, kEndLimit)) << "no box:\n" << manager.Shown();
  }

  // SIGTERM to the manager with its box open: it ends cleanly.
  static void ExpectTheFirstSigtermEnds(TerminalRun& manager) {
    kill(manager.Group(), SIGTERM);
    const int status = manager.Wait(kEndLimit);
    ASSERT_NE(status, -1) << "the manager did not end:\n" << manager.ShownAndLeft();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << manager.Shown();
    EXPECT_FALSE(manager.Shows("a second stop signal")) << manager.Shown();
  }
};

// The manager started alone on the desktop, where its start fails: the first SIGTERM ends the
// start's error box, then the program, cleanly.
TEST_F(RunCommandWindowTest, TheFirstSigtermEndsTheManagerWithItsStartsErrorBoxOpen) {
  const PortHolder holder(port_);
  ASSERT_TRUE(holder.Holds()) << "port " << port_ << " is taken";
  // The run installs the manager with the port in its options, and stops at the start's failure.
  ASSERT_NO_FATAL_FAILURE(Launch());
  ASSERT_NE(run_->Wait(kStartLimit), -1) << run_->ShownAndLeft();
  ASSERT_TRUE(run_->Shows("The run stops")) << run_->Shown();

  TerminalRun manager;
  // The main window, and the error box over it.
  ASSERT_NO_FATAL_FAILURE(StartUntilItsBoxShows(manager, 2));
  ASSERT_NO_FATAL_FAILURE(ExpectTheFirstSigtermEnds(manager));
  EXPECT_TRUE(manager.Shows("SDKM039")) << manager.Shown();
}

// A second manager of the user while the run's manager runs: its box says that one runs already,
// no service starts, and the first SIGTERM ends the box and that second program.
TEST_F(RunCommandWindowTest, TheFirstSigtermEndsASecondManagerWithItsBoxOpen) {
  ASSERT_NO_FATAL_FAILURE(StartRun());
  TerminalRun second;
  // The box alone: the second program opens no main window.
  ASSERT_NO_FATAL_FAILURE(StartUntilItsBoxShows(second, 1));
  ASSERT_NO_FATAL_FAILURE(ExpectTheFirstSigtermEnds(second));
  EXPECT_NE(ManagerPid(), 0) << "the run's manager ended too";
}

// A stop given from outside the run, on the console road.
struct OutsideStop {
  const char* name;
  bool on_terminal;
  std::function<void(TerminalRun& run, pid_t manager)> give;
};
void PrintTo(const OutsideStop& stop, std::ostream* out) { *out << stop.name; }

class RunCommandConsoleTest : public RunCommandTest {
 protected:
  RunCommandConsoleTest() : RunCommandTest(false) {}
};

class RunCommandStopTest : public RunCommandTest,
                           public ::testing::WithParamInterface<OutsideStop> {
 protected:
  RunCommandStopTest() : RunCommandTest(false) {}
};

// Each is one request to stop, however many of the run's processes it reaches: the demo user is
// logged out, SDKM039 written, and the run ends cleanly.
TEST_P(RunCommandStopTest, EndsTheRunAsAnEndShould) {
  ASSERT_NO_FATAL_FAILURE(StartRun({}, GetParam().on_terminal));
  GetParam().give(*run_, ManagerPid());
  const int status = run_->Wait(kEndLimit);
  ASSERT_NE(status, -1) << "the run did not end:\n" << run_->ShownAndLeft();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << run_->Shown();
  EXPECT_FALSE(run_->Shows("a second stop signal")) << run_->Shown();
  EXPECT_EQ(ManagerPid(), 0);
  ExpectLoggedOutThenEnded();
  EXPECT_EQ(ProcessesOfTheRun(), std::vector<pid_t>{}) << "left behind by the run";
}

INSTANTIATE_TEST_SUITE_P(
    Outside, RunCommandStopTest,
    ::testing::Values(OutsideStop{"SigtermToTheGroup", true,
                                  [](TerminalRun& run, pid_t) { kill(-run.Group(), SIGTERM); }},
                      OutsideStop{"SigtermToTheGroupWithoutTerminal", false,
                                  [](TerminalRun& run, pid_t) { kill(-run.Group(), SIGTERM); }},
                      OutsideStop{"SigintToTheGroupWithoutTerminal", false,
                                  [](TerminalRun& run, pid_t) { kill(-run.Group(), SIGINT); }},
                      OutsideStop{"SighupToTheManager", true,
                                  [](TerminalRun&, pid_t manager) { kill(manager, SIGHUP); }},
                      OutsideStop{"TheTerminalCloses", true,
                                  [](TerminalRun& run, pid_t) { run.CloseTerminal(); }}),
    [](const ::testing::TestParamInfo<OutsideStop>& info) { return std::string(info.param.name); });

// A login typed on the run's terminal is asked for once the start's lines are out, below the
// curl line, so that the prompt is the terminal's last line; the password is not shown, and the
// cursor keys typed on the way are dropped.
TEST_F(RunCommandConsoleTest, ATypedLoginIsAskedForAfterTheStartsLines) {
  ASSERT_NO_FATAL_FAILURE(
      Launch({}, true, {"--console", "--start-service", "--listen", "127.0.0.1", "--login"}));
  ASSERT_TRUE(run_->ReadUntil([&] { return run_->Shows("Login name: "); }, kStartLimit))
      << run_->Shown();
  // Whatever the manager or the run says later comes after the prompt.
  run_->ReadUntil([] { return false; }, 1s);
  const std::string before = run_->Shown();
  const size_t prompt = before.find("Login name: ");
  EXPECT_LT(before.find("service on port"), prompt) << before;
  EXPECT_LT(before.find(kCurlLine), prompt) << before;
  EXPECT_EQ(before.substr(prompt), "Login name: ") << before;

  // Each line once its prompt shows, as the operator types it.
  const auto type_line = [&](const std::string& line) {
    for (const char character : line + "\r") ASSERT_TRUE(run_->Type(character));
  };
  // Cursor and function keys (Left, Right, Home, F1) on the way are no part of either line.
  ASSERT_NO_FATAL_FAILURE(type_line("hsuser01\x1b[D\x1b[C\x1b[H\x1bOP"));
  ASSERT_TRUE(run_->ReadUntil([&] { return run_->Shows("Password: "); }, kStartLimit))
      << run_->Shown();
  ASSERT_NO_FATAL_FAILURE(type_line("Login#\x1b[D\x1b[C2026\x1b[H\x1bOP"));
  // The login's outcome: the demo user logged in.
  EXPECT_TRUE(run_->ReadUntil([&] { return ManagerLogged(Gbk(u8"用户hsuser01登录成功")); }, 60s))
      << run_->Shown();
  EXPECT_FALSE(run_->Shows("Login#2026")) << "the password was shown";

  ASSERT_TRUE(run_->Type(kInterrupt));
  const int status = run_->Wait(kEndLimit);
  ASSERT_NE(status, -1) << "the run did not end:\n" << run_->ShownAndLeft();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << run_->Shown();
  ExpectLoggedOutThenEnded();
}

// Ctrl-D at the typed prompt gives the login up: the run says so, the manager goes on with no
// user and logs no error about its input; Ctrl-C then ends the run cleanly.
TEST_F(RunCommandConsoleTest, CtrlDAtThePromptIsSaidAndLogsNoError) {
  ASSERT_NO_FATAL_FAILURE(
      Launch({}, true, {"--console", "--start-service", "--listen", "127.0.0.1", "--login"}));
  ASSERT_TRUE(run_->ReadUntil([&] { return run_->Shows("Login name: "); }, kStartLimit))
      << run_->Shown();
  ASSERT_TRUE(run_->Type('\x04'));
  EXPECT_TRUE(run_->ReadUntil(
      [&] {
        return run_->Shows("The login was given up (Ctrl-D at the login name)") &&
               run_->Shows("QVSdkManager: no login: standard input ended");
      },
      kStartLimit))
      << run_->Shown();
  ASSERT_TRUE(run_->Type(kInterrupt));
  const int status = run_->Wait(kEndLimit);
  ASSERT_NE(status, -1) << "the run did not end:\n" << run_->ShownAndLeft();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << run_->Shown();
  EXPECT_FALSE(ManagerLogged("standard input")) << SysLog();
  EXPECT_TRUE(ManagerLogged("SDKM039")) << SysLog();
}

// A SIGKILL of the run's process group (a test's time limit, a supervisor's last resort) kills
// the script and the manager at once; the demo bank, in a session of its own, ends by itself.
// In a GBK locale a Chinese character typed and erased at both prompts goes whole: the demo
// user's login succeeds.
TEST_F(RunCommandConsoleTest, AnEraseInAGbkLocaleLeavesTheRightLogin) {
  const std::string locales = MakeGbkLocale(root_ + "locale");
  if (locales.empty()) GTEST_SKIP() << kNoGbkLocale;
  ASSERT_NO_FATAL_FAILURE(
      Launch({"LANG=zh_CN.GBK", "LC_ALL=", "LC_CTYPE=", "LOCPATH=" + locales}, true,
             {"--console", "--start-service", "--listen", "127.0.0.1", "--login"}));
  const std::string middle = "\xd6\xd0";  // 中 in GBK
  const std::pair<std::string, std::string> lines[] = {{"Login name: ", "hsuser01"},
                                                       {"Password: ", "Login#2026"}};
  for (const auto& line : lines) {
    ASSERT_TRUE(run_->ReadUntil([&] { return run_->Shows(line.first); }, kStartLimit))
        << run_->Shown();
    for (const char character : line.second + middle + "\x7f\r") {
      ASSERT_TRUE(run_->Type(character));
    }
  }
  EXPECT_TRUE(run_->ReadUntil([&] { return ManagerLogged(Gbk(u8"用户hsuser01登录成功")); }, 60s))
      << run_->Shown();
  ASSERT_TRUE(run_->Type(kInterrupt));
  const int status = run_->Wait(kEndLimit);
  ASSERT_NE(status, -1) << "the run did not end:\n" << run_->ShownAndLeft();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << run_->Shown();
}

// Under nohup the run's input is /dev/null open for writing only: no login is asked, the manager
// is started without --login and logs no error about its input, and the run says how to log in.
TEST_F(RunCommandConsoleTest, UnderNohupNoLoginIsAskedAndNoErrorLogged) {
  const std::string output = root_ + "nohup.out";
  run_ = std::make_unique<TerminalRun>();
  ASSERT_TRUE(run_->Start({"/bin/sh", "-c", "exec /usr/bin/nohup \"$@\" >\"$0\" 2>&1", output,
                           std::string(QV_SOURCE_DIR) + "/tools/install_and_run.sh", build_,
                           "--console", "--start-service", "--listen", "127.0.0.1", "--login"},
                          Environment(), true));
  const auto said = [&] {
    std::ifstream file(output);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  };
  EXPECT_TRUE(run_->ReadUntil(
      [&] { return said().find("No login is asked here") != std::string::npos; }, kStartLimit))
      << said();
  EXPECT_NE(said().find("--credentials-file FILE"), std::string::npos) << said();
  kill(-run_->Group(), SIGTERM);
  const int status = run_->Wait(kEndLimit);
  ASSERT_NE(status, -1) << "the run did not end:\n" << run_->ShownAndLeft();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << said();
  EXPECT_FALSE(ManagerLogged("standard input")) << SysLog();
  EXPECT_TRUE(ManagerLogged("SDKM039")) << SysLog();
}

TEST_F(RunCommandConsoleTest, ASigkillOfTheRunsGroupLeavesNoDemoBank) {
  ASSERT_NO_FATAL_FAILURE(StartRun());
  ASSERT_FALSE(ProcessesOfTheRun().empty());
  kill(-run_->Group(), SIGKILL);
  ASSERT_NE(run_->Wait(kEndLimit), -1) << run_->ShownAndLeft();
  const auto until = Clock::now() + kEndLimit;
  while (!ProcessesOfTheRun().empty() && Clock::now() < until) std::this_thread::sleep_for(100ms);
  EXPECT_EQ(ProcessesOfTheRun(), std::vector<pid_t>{}) << "left behind by the run";
}

// A manager started by hand holds its installation: a run with another registry folder (and
// another runtime folder, so that the user's manager is not what it sees) on that installation is
// refused before it writes anything, and the manager goes on.
TEST_F(RunCommandConsoleTest, AManagerStartedByHandHoldsItsInstallation) {
  ASSERT_NO_FATAL_FAILURE(StartRun());
  ASSERT_TRUE(run_->Type(kInterrupt));
  ASSERT_NE(run_->Wait(kEndLimit), -1) << run_->ShownAndLeft();

  TerminalRun manager;
  ASSERT_TRUE(
      manager.Start({install_ + "/Bin/QVSdkManager", "--start-service", "--listen", "127.0.0.1"},
                    Environment(), false));
  ASSERT_TRUE(manager.ReadUntil([&] { return manager.Shows("service on port"); }, kStartLimit))
      << manager.Shown();
  ASSERT_NO_FATAL_FAILURE(Launch(
      {"QVSDK_REGISTRY_DIR=" + root_ + "other-reg", "XDG_RUNTIME_DIR=" + root_ + "other-run"}));
  const int status = run_->Wait(kStartLimit);
  ASSERT_NE(status, -1) << run_->ShownAndLeft();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status << "\n" << run_->Shown();
  EXPECT_TRUE(run_->Shows("QVSdkManager runs already on " + install_ + "/:")) << run_->Shown();
  EXPECT_FALSE(fs::exists(root_ + "other-reg")) << run_->Shown();
  EXPECT_NE(ManagerPid(), 0) << "the hand-started manager ended";

  kill(manager.Group(), SIGTERM);
  EXPECT_NE(manager.Wait(kEndLimit), -1) << manager.ShownAndLeft();
}

}  // namespace
