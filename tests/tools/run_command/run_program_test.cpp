// The program qvrun over a stand-in manager: a shell script in a temporary installation, which
// says what a manager says and catches its stop signals only after a while, as the manager does
// once its start is under way. The road of the real programs is the operator tests'.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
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
#include "qvplatform/unique_fd.h"
#include "terminal/terminal_run.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Far above what each step takes, so that a loaded machine does not fail them.
constexpr std::chrono::milliseconds kLimit = 60s;

// qvrun in a session of its own, on a pseudo-terminal or with its output on a pipe, with this
// process's environment.
class RunProgram : public TerminalRun {
 public:
  bool Start(const std::vector<std::string>& arguments, bool on_terminal) {
    return TerminalRun::Start(arguments, EnvironmentWithout({}), on_terminal);
  }
  bool ReadUntil(const std::function<bool()>& done) { return TerminalRun::ReadUntil(done, kLimit); }
  bool Type(const std::string& text) {
    for (const char character : text) {
      if (!TerminalRun::Type(character)) return false;
    }
    return true;
  }
  // Its shell status, or -1 when it did not end within the limit.
  int Wait() {
    const int status = TerminalRun::Wait(kLimit);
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
    for (const char* name : {"TMPDIR", "XDG_RUNTIME_DIR", "QVSDK_REGISTRY_DIR"}) {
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

  void Launch(const std::vector<std::string>& manager_arguments, bool on_terminal = false) {
    std::vector<std::string> arguments = {QV_RUN_PROGRAM, "--install", root_ + "/install",
                                          "--port",       "18080",     "--"};
    arguments.insert(arguments.end(), manager_arguments.begin(), manager_arguments.end());
    run_ = std::make_unique<RunProgram>();
    ASSERT_TRUE(run_->Start(arguments, on_terminal));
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

  std::string root_;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_environment_;
  std::unique_ptr<RunProgram> run_;
};

// The stand-in catches its stop signals only half a second after its start. In perl, which
// catches no signal of its own (the shell catches SIGINT from its start).
constexpr char kSlowToCatch[] =
    "select(undef, undef, undef, 0.5);\n"
    "$| = 1;\n"
    "$SIG{$_} = sub { print \"QVSdkManager: ended cleanly\\n\"; exit 0 } for qw(TERM INT HUP);\n"
    "print \"QVSdkManager: HTTP service on port 18080\\n\";\n"
    "sleep 1 while 1;\n";
constexpr char kPerl[] = "/usr/bin/perl";

// A stop as the manager's process appears is passed on once the manager catches it: the manager
// ends cleanly rather than being killed before it could, and the run ends as it did.
TEST_F(RunProgramTest, AStopInTheManagersFirstMomentIsPassedOnOnceCaught) {
  for (const int stop : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(stop);
    WriteManager(kSlowToCatch, kPerl);
    ASSERT_NO_FATAL_FAILURE(Launch({"--start-service"}));
    const auto appeared = Clock::now() + kLimit;
    while (ManagerPid() == 0 && Clock::now() < appeared) std::this_thread::sleep_for(1ms);
    ASSERT_NE(ManagerPid(), 0) << run_->Shown();
    kill(-run_->Group(), stop);
    EXPECT_EQ(run_->Wait(), 0) << run_->Shown();
    EXPECT_TRUE(run_->Shows("QVSdkManager: ended cleanly")) << run_->Shown();
  }
}

// A manager that cannot run is said, and the run ends with 1.
TEST_F(RunProgramTest, AManagerThatDoesNotStartIsSaid) {
  ASSERT_NO_FATAL_FAILURE(Launch({"--start-service"}));
  EXPECT_EQ(run_->Wait(), 1) << run_->Shown();
  EXPECT_TRUE(run_->Shows("QVSdkManager did not start: " + root_ +
                          "/install/Bin/QVSdkManager: No such file or directory"))
      << run_->Shown();
}

// A manager whose service did not start stops the run, which says why and asks the manager to
// end; one that ends before its start's line is said, with its last lines.
TEST_F(RunProgramTest, AFailedStartIsSaidAndEndsTheRun) {
  WriteManager(
      "trap 'echo \"QVSdkManager: ended cleanly\"; exit 0' TERM\n"
      "echo 'QVSdkManager: cannot bind 127.0.0.1:18080: Address already in use'\n"
      "echo 'QVSdkManager: the request service did not start'\n"
      "while :; do sleep 0.05; done\n");
  ASSERT_NO_FATAL_FAILURE(Launch({"--start-service"}));
  EXPECT_EQ(run_->Wait(), 1) << run_->Shown();
  EXPECT_TRUE(
      run_->Shows("The run stops: QVSdkManager could not start its request service on "
                  "port 18080:\n  QVSdkManager: cannot bind 127.0.0.1:18080: Address "
                  "already in use"))
      << run_->Shown();
  EXPECT_TRUE(run_->Shows("QVSdkManager: ended cleanly")) << run_->Shown();

  WriteManager("echo 'QVSdkManager: no window'\nexit 4\n");
  ASSERT_NO_FATAL_FAILURE(Launch({"--start-service"}));
  EXPECT_EQ(run_->Wait(), 1) << run_->Shown();
  EXPECT_TRUE(
      run_->Shows("QVSdkManager ended before start of its request service\n"
                  "--- the manager's last output:\nQVSdkManager: no window\n"))
      << run_->Shown();
}

// A SIGKILL of the run leaves no manager: it gets its stop at once and ends.
TEST_F(RunProgramTest, AKilledRunLeavesNoManager) {
  WriteManager(kSlowToCatch, kPerl);
  ASSERT_NO_FATAL_FAILURE(Launch({"--start-service"}));
  ASSERT_TRUE(run_->ReadUntil([&] { return run_->Shows("service on port"); })) << run_->Shown();
  kill(-run_->Group(), SIGKILL);
  EXPECT_EQ(run_->Wait(), 128 + SIGKILL);
  const auto gone = Clock::now() + kLimit;
  while (ManagerPid() != 0 && Clock::now() < gone) std::this_thread::sleep_for(10ms);
  EXPECT_EQ(ManagerPid(), 0);
}

// A login typed on the run's terminal goes to the manager's input, the password not shown.
TEST_F(RunProgramTest, ATypedLoginReachesTheManager) {
  WriteManager(
      "read name; read password\n"
      "echo \"QVSdkManager: got $name with ${#password} characters\"\n");
  ASSERT_NO_FATAL_FAILURE(Launch({"--login"}, true));
  ASSERT_TRUE(run_->ReadUntil([&] { return run_->Shows("Login name: "); })) << run_->Shown();
  ASSERT_TRUE(run_->Type("hsuser01\r"));
  ASSERT_TRUE(run_->ReadUntil([&] { return run_->Shows("Password: "); })) << run_->Shown();
  ASSERT_TRUE(run_->Type("Login#2026\r"));
  EXPECT_EQ(run_->Wait(), 0) << run_->Shown();
  EXPECT_TRUE(run_->Shows("QVSdkManager: got hsuser01 with 10 characters")) << run_->Shown();
  EXPECT_FALSE(run_->Shows("Login#2026")) << run_->Shown();
}

// The prompt ends with the manager (once it said its end, however long its exit takes), its last
// line below the prompt's, and the run ends as the manager did.
TEST_F(RunProgramTest, ThePromptEndsWithTheManager) {
  WriteManager("sleep 0.3\necho 'QVSdkManager: SDKM039'\nsleep 1\nexit 3\n");
  ASSERT_NO_FATAL_FAILURE(Launch({"--login"}, true));
  ASSERT_TRUE(run_->ReadUntil([&] { return run_->Shows("Login name: "); })) << run_->Shown();
  EXPECT_EQ(run_->Wait(), 3) << run_->Shown();
  EXPECT_TRUE(
      run_->Shows("Login name: \r\nQVSdkManager: SDKM039\r\nQVSdkManager ended with status 3."))
      << run_->Shown();
}

// A terminal that takes nothing (Ctrl-S, and nobody reading it) stops neither the manager nor the
// run's loop: the manager writes a flood far beyond the run's bound and the pipe, a stop is passed
// on meanwhile, and once the terminal takes output again it shows the lines kept, in order, and
// how many were dropped where they were.
TEST_F(RunProgramTest, AStoppedTerminalBlocksNeitherTheManagerNorAStop) {
  constexpr int kFlood = 20000;
  WriteManager(
      "$| = 1;\n"
      "$SIG{TERM} = sub { exit 0 };\n"
      "print \"QVSdkManager: HTTP service on port 18080\\n\";\n"
      "select(undef, undef, undef, 0.05) until -e \"$ENV{TMPDIR}/flood\";\n"
      "print \"QVSdkManager: flood line $_ \" . (\"x\" x 50) . \"\\n\" for 1 .. " +
          std::to_string(kFlood) +
          ";\n"
          "open(my $done, \">\", \"$ENV{TMPDIR}/flooded\"); close $done;\n"
          "sleep 1 while 1;\n",
      kPerl);
  ASSERT_NO_FATAL_FAILURE(Launch({"--start-service"}, true));
  ASSERT_TRUE(run_->ReadUntil([&] { return run_->Shows("Request service: "); })) << run_->Shown();
  ASSERT_TRUE(run_->Type("\x13"));  // Ctrl-S
  std::ofstream(root_ + "/tmp/flood");
  const auto in_time = [](const std::function<bool()>& done) {
    const auto limit = Clock::now() + kLimit;
    while (!done() && Clock::now() < limit) std::this_thread::sleep_for(10ms);
    return done();
  };
  EXPECT_TRUE(in_time([&] { return fs::exists(root_ + "/tmp/flooded"); }))
      << "the manager was blocked";
  kill(-run_->Group(), SIGTERM);
  EXPECT_TRUE(in_time([&] { return ManagerPid() == 0; })) << "the stop was not passed on";
  ASSERT_TRUE(run_->Type("\x11"));  // Ctrl-Q
  EXPECT_EQ(run_->Wait(), 0) << run_->Shown();

  // Each flood line shown is the next after those shown or counted before it.
  int accounted = 0, counts = 0;
  std::istringstream lines(run_->Shown());
  for (std::string line; std::getline(lines, line);) {
    int number = 0;
    if (std::sscanf(line.c_str(), "QVSdkManager: flood line %d", &number) == 1) {
      EXPECT_EQ(number, accounted + 1) << line;
      accounted = number;
    } else if (line.find(" of QVSdkManager's output w") != std::string::npos) {
      EXPECT_NE(line.find("dropped: the terminal took none meanwhile."), std::string::npos);
      accounted += std::stoi(line);
      ++counts;
    }
  }
  EXPECT_GE(counts, 1);
  EXPECT_EQ(accounted, kFlood);
}

// Descriptors the run inherits (an operator's `exec 9<file`) reach neither the run's children
// nor stay with the run.
TEST_F(RunProgramTest, InheritedDescriptorsReachNoChild) {
  const std::string held = root_ + "/held";
  std::ofstream(held) << "not for the manager\n";
  platform::UniqueFd inherited(open(held.c_str(), O_RDONLY));
  ASSERT_TRUE(inherited.valid());
  WriteManager(
      "trap 'exit 0' TERM\n"
      "echo 'QVSdkManager: HTTP service on port 18080'\n"
      "while :; do sleep 0.05; done\n");
  ASSERT_NO_FATAL_FAILURE(Launch({"--start-service"}, true));
  inherited.Reset();
  ASSERT_TRUE(run_->ReadUntil([&] { return run_->Shows("Request service: "); })) << run_->Shown();
  for (const pid_t process : {run_->Group(), ManagerPid()}) {
    SCOPED_TRACE(process == run_->Group() ? "the run" : "the manager");
    std::error_code unreadable;
    int open_ones = 0;
    for (const auto& entry :
         fs::directory_iterator("/proc/" + std::to_string(process) + "/fd", unreadable)) {
      ++open_ones;
      EXPECT_NE(fs::read_symlink(entry.path(), unreadable), held);
    }
    EXPECT_GT(open_ones, 0);
  }
  kill(-run_->Group(), SIGTERM);
  EXPECT_EQ(run_->Wait(), 0) << run_->Shown();
}

// A second run while a manager of the user runs touches nothing and says why.
TEST_F(RunProgramTest, TheCheckSeesAManagerThatRuns) {
  const auto check = [&] {
    run_ = std::make_unique<RunProgram>();
    EXPECT_TRUE(run_->Start({QV_RUN_PROGRAM, "--check-free"}, false));
    return run_->Wait();
  };
  EXPECT_EQ(check(), 0) << run_->Shown();
  platform::ProcessMarker running;
  ASSERT_EQ(running.Acquire(kManagerInstanceName), platform::MarkerAcquire::kAcquired);
  EXPECT_EQ(check(), 1);
  EXPECT_TRUE(run_->Shows("QVSdkManager runs already for this user")) << run_->Shown();
}

}  // namespace
