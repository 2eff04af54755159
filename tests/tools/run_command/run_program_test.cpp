// The program qvrun over a stand-in manager: a shell script in a temporary installation, which
// says what a manager says and catches its stop signals only after a while, as the manager does
// once its start is under way. The road of the real programs is the operator tests'.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/file.h>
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
#include "qvplatform/registry.h"
#include "qvplatform/settings.h"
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
    fs::create_directories(root_ + "/reg");
    fs::permissions(root_ + "/reg", fs::perms::owner_all);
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
  EXPECT_EQ(Check(), 0) << run_->Shown();
  platform::ProcessMarker running;
  ASSERT_EQ(running.Acquire(kManagerInstanceName), platform::MarkerAcquire::kAcquired);
  EXPECT_EQ(Check(), 1);
  EXPECT_TRUE(run_->Shows("QVSdkManager runs already for this user")) << run_->Shown();
}

// A manager that reads its login from its input and says a refusal when the input ends.
constexpr char kLoginReader[] =
    "$| = 1;\n"
    "$SIG{TERM} = sub { print \"QVSdkManager: ended cleanly\\n\"; exit 0 };\n"
    "my $name = <STDIN>;\n"
    "print \"QVSdkManager: the login name and the password are the first two lines\\n\""
    " unless defined $name;\n"
    "sleep 1 while 1;\n";

// A stop at the typed prompt leaves the manager's input open until the manager ended: its end,
// not a refused login, is what the manager says.
TEST_F(RunProgramTest, AStopAtThePromptLeavesTheManagersInputOpenUntilItsEnd) {
  WriteManager(kLoginReader, kPerl);
  ASSERT_NO_FATAL_FAILURE(Launch({"--login"}, true));
  ASSERT_TRUE(run_->ReadUntil([&] { return run_->Shows("Login name: "); })) << run_->Shown();
  kill(-run_->Group(), SIGTERM);
  EXPECT_EQ(run_->Wait(), 0) << run_->Shown();
  EXPECT_TRUE(run_->Shows("QVSdkManager: ended cleanly")) << run_->Shown();
  EXPECT_FALSE(run_->Shows("first two lines")) << run_->Shown();
}

// The stand-in manager of the demo road: its service's line, then the login it reads.
constexpr char kDemoManager[] =
    "trap 'echo \"QVSdkManager: ended cleanly\"; exit 0' TERM\n"
    "echo 'QVSdkManager: HTTP service on port 18080'\n"
    "read name; read password\n"
    "echo \"QVSdkManager: $name logged in with ${#password} characters\"\n"
    "while :; do sleep 0.05; done\n";

// The demo user's credentials reach the manager through its input: a killed run leaves no file
// of them, nor any folder of its own.
TEST_F(RunProgramTest, AKilledDemoRunLeavesNothingBehind) {
  WriteBank();
  WriteManager(kDemoManager);
  ASSERT_NO_FATAL_FAILURE(LaunchDemo());
  ASSERT_TRUE(run_->ReadUntil([&] { return run_->Shows("hsuser01 logged in with 10"); }))
      << run_->Shown();
  kill(-run_->Group(), SIGKILL);
  EXPECT_EQ(run_->Wait(), 128 + SIGKILL);
  const auto gone = Clock::now() + kLimit;
  while (ManagerPid() != 0 && Clock::now() < gone) std::this_thread::sleep_for(10ms);
  AwaitBanksEnd();
  EXPECT_TRUE(fs::is_empty(root_ + "/tmp"))
      << fs::begin(fs::directory_iterator(root_ + "/tmp"))->path();
  for (const auto& entry : fs::recursive_directory_iterator(root_)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream file(entry.path());
    const std::string text((std::istreambuf_iterator<char>(file)),
                           std::istreambuf_iterator<char>());
    EXPECT_EQ(text.find("Login#2026"), std::string::npos) << entry.path();
  }
}

// A demo bank that ends while the run goes on is said at once and stops the run; the end says
// what the run stopped, once: the manager here, not the bank it did not stop.
TEST_F(RunProgramTest, TheDemoBanksEndIsSaidAndStopsTheRun) {
  WriteBank();
  WriteManager(kDemoManager);
  ASSERT_NO_FATAL_FAILURE(LaunchDemo());
  ASSERT_TRUE(run_->ReadUntil([&] { return run_->Shows("hsuser01 logged in"); })) << run_->Shown();
  const pid_t bank = BankPid();
  ASSERT_NE(bank, 0);
  kill(bank, SIGKILL);
  EXPECT_EQ(run_->Wait(), 1) << run_->Shown();
  EXPECT_TRUE(
      run_->Shows("The demo bank (qvhostsim) ended with status 137 while the run went "
                  "on: the run stops"))
      << run_->Shown();
  EXPECT_TRUE(run_->Shows("QVSdkManager: ended cleanly\nStopped the manager.\n")) << run_->Shown();
  EXPECT_FALSE(run_->Shows("Stopped the demo bank")) << run_->Shown();
  EXPECT_FALSE(run_->Shows("Stopped the manager and")) << run_->Shown();
}

// The end's words are true to what the run stopped: a bank that did not start was not stopped,
// and a manager that ended by itself was not stopped either.
TEST_F(RunProgramTest, TheEndSaysWhatTheRunStopped) {
  WriteBank("echo 'qvhostsim: usage' >&2; exit 2\n");
  WriteManager(kDemoManager);
  ASSERT_NO_FATAL_FAILURE(LaunchDemo());
  EXPECT_EQ(run_->Wait(), 1) << run_->Shown();
  EXPECT_TRUE(run_->Shows("The demo bank (qvhostsim) ended before port to serve on"))
      << run_->Shown();
  EXPECT_FALSE(run_->Shows("Stopped")) << run_->Shown();

  WriteBank();
  WriteManager(
      "echo 'QVSdkManager: HTTP service on port 18080'\n"
      "read name; read password\n"
      "echo \"QVSdkManager: $name logged in\"\n"
      "exit 0\n");
  ASSERT_NO_FATAL_FAILURE(LaunchDemo());
  EXPECT_EQ(run_->Wait(), 0) << run_->Shown();
  EXPECT_TRUE(run_->Shows("QVSdkManager ended.\nStopped the demo bank.\n")) << run_->Shown();
  EXPECT_FALSE(run_->Shows("Stopped the manager")) << run_->Shown();
  AwaitBanksEnd();
}

// A run started with SIGHUP ignored (nohup) keeps it ignored, and so does its manager: a hang-up
// of the group ends nothing, and the stop that follows ends the run as usual.
TEST_F(RunProgramTest, AStopSignalIgnoredAtTheStartStaysIgnored) {
  WriteManager(
      "trap 'echo \"QVSdkManager: ended cleanly\"; exit 0' TERM\n"
      "echo \"QVSdkManager: ignores $(grep SigIgn /proc/$$/status | cut -f2)\"\n"
      "echo 'QVSdkManager: HTTP service on port 18080'\n"
      "while :; do sleep 0.05; done\n");
  ASSERT_NO_FATAL_FAILURE(Launch({"--start-service"}, false, {"/usr/bin/nohup"}));
  ASSERT_TRUE(run_->ReadUntil([&] { return run_->Shows("service on port"); })) << run_->Shown();
  kill(-run_->Group(), SIGHUP);
  kill(-run_->Group(), SIGTERM);
  EXPECT_EQ(run_->Wait(), 0) << run_->Shown();
  EXPECT_TRUE(run_->Shows("QVSdkManager: ended cleanly")) << run_->Shown();
  const size_t ignores = run_->Shown().find("QVSdkManager: ignores ");
  ASSERT_NE(ignores, std::string::npos) << run_->Shown();
  const unsigned long mask = std::stoul(run_->Shown().substr(ignores + 22, 16), nullptr, 16);
  EXPECT_NE(mask & (1ul << (SIGHUP - 1)), 0u) << run_->Shown();
}

// A run holds its registry folder and its installation: a second run's check refuses while it
// runs, whatever XDG_RUNTIME_DIR the second has; the script's road, a run started by the check
// holding the guard, takes the guard over.
TEST_F(RunProgramTest, TheGuardKeepsTheRunsFoldersWhateverTheEnvironment) {
  WriteManager(kSlowToCatch, kPerl);
  ASSERT_NO_FATAL_FAILURE(
      Launch({"--start-service"}, false,
             {QV_RUN_PROGRAM, "--check-free", "--install", root_ + "/install", "--"}));
  ASSERT_TRUE(run_->ReadUntil([&] { return run_->Shows("service on port"); })) << run_->Shown();
  std::unique_ptr<RunProgram> first = std::move(run_);

  fs::create_directories(root_ + "/other-run");
  SetEnvironment("XDG_RUNTIME_DIR", root_ + "/other-run");
  EXPECT_EQ(Check(), 1) << run_->Shown();
  EXPECT_TRUE(run_->Shows("QVSdkManager runs already on " + root_ + "/reg/:")) << run_->Shown();
  SetEnvironment("QVSDK_REGISTRY_DIR", root_ + "/other-reg");
  EXPECT_EQ(Check(), 1) << run_->Shown();
  EXPECT_TRUE(run_->Shows("QVSdkManager runs already on " + root_ + "/install:")) << run_->Shown();

  kill(-first->Group(), SIGTERM);
  EXPECT_EQ(first->Wait(), 0) << first->Shown();
  EXPECT_EQ(Check(), 0) << run_->Shown();

  // A manager started without a run marks the registry folder in use with a shared lock.
  SetEnvironment("QVSDK_REGISTRY_DIR", root_ + "/reg");
  const platform::UniqueFd manager_lock(open((root_ + "/reg").c_str(), O_RDONLY | O_CLOEXEC));
  ASSERT_EQ(flock(manager_lock.get(), LOCK_SH | LOCK_NB), 0);
  EXPECT_EQ(Check(), 1) << run_->Shown();
  EXPECT_TRUE(run_->Shows("QVSdkManager runs already on " + root_ + "/reg/:")) << run_->Shown();
}

// A manager that does not end after its stop (it hangs) is waited for within its end bound and
// a margin, which the run says, then killed with a word.
TEST_F(RunProgramTest, AManagerThatDoesNotEndIsKilledAfterItsBound) {
  platform::FileRegistry registry(root_ + "/reg/");
  // The manager's end bound as short as it gets: the margin alone.
  const std::pair<const char*, const char*> settings[] = {{"ChannelPostTimeoutMs", "1"},
                                                          {"ManagerEndGraceMs", "0"}};
  for (const auto& [name, value] : settings) {
    ASSERT_EQ(registry.SetValue(platform::kHKeyLocalMachine, std::string(platform::kSettingsKey),
                                platform::RegValue::Sz(name, value)),
              platform::RegStatus::kOk);
  }
  WriteManager(
      "$| = 1;\n"
      "$SIG{TERM} = sub { print \"QVSdkManager: ending, slowly\\n\" };\n"
      "print \"QVSdkManager: HTTP service on port 18080\\n\";\n"
      "sleep 1 while 1;\n",
      kPerl);
  ASSERT_NO_FATAL_FAILURE(Launch({"--start-service"}));
  ASSERT_TRUE(run_->ReadUntil([&] { return run_->Shows("service on port"); })) << run_->Shown();
  kill(-run_->Group(), SIGTERM);
  EXPECT_EQ(run_->Wait(), 128 + SIGKILL) << run_->Shown();
  EXPECT_TRUE(run_->Shows("Waiting for QVSdkManager to end")) << run_->Shown();
  EXPECT_TRUE(run_->Shows("QVSdkManager did not end within 15 s of its stop: the run kills it."))
      << run_->Shown();
}

}  // namespace
