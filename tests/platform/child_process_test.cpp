// The process seam: runs bounded in time and output, detached starts that leave no zombie, and
// the refusals of the desktop opener.
#include "qvplatform/child_process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/captured_standard_error.h"
#include "platform/scoped_environment.h"
#include "scratch_folder.h"

namespace {

using platform::RunAndWait;
using platform::RunOptions;
using platform::RunResult;
using platform_test::ScratchFolder;
using Clock = std::chrono::steady_clock;

// A bound far above every run below, so that a hang fails the test instead of stalling the suite.
constexpr auto kHangBound = std::chrono::seconds(20);

RunResult Shell(const std::string& script, std::string& output, const RunOptions& options = {}) {
  return RunAndWait("/bin/sh", {"sh", "-c", script}, output, options);
}

TEST(ChildProcessTest, RunCollectsBothStreamsInOrderAndTheExitCode) {
  std::string output = "kept:";
  const RunResult run = Shell("echo out; echo err >&2; echo again; exit 3", output);
  EXPECT_TRUE(run.started);
  EXPECT_EQ(run.exit_code, 3);
  EXPECT_FALSE(run.timed_out || run.output_cut || run.cancelled);
  EXPECT_EQ(output, "kept:out\nerr\nagain\n");
}

TEST(ChildProcessTest, ArgumentsPassUnchangedAndArgvZeroIsTheCallersOwn) {
  std::string output;
  RunAndWait("/bin/sh", {"sh", "-c", "printf '%s|' \"$@\"", "zero", "a; $(id) `x`", "c d"}, output);
  EXPECT_EQ(output, "a; $(id) `x`|c d|");
  std::string commandLine;
  RunAndWait("/bin/cat", {"named-zero", "/proc/self/cmdline"}, commandLine);
  EXPECT_EQ(commandLine, std::string("named-zero\0/proc/self/cmdline\0", 30));
}

TEST(ChildProcessTest, ProgramsThatCannotRunAreNotStarted) {
  const struct {
    const char* program;
    std::vector<std::string> arguments;
  } kCases[] = {
      {"/bin/echo", {}},                 // no argument vector
      {"echo", {"echo", "x"}},           // not an absolute path: no search of PATH
      {"", {"x"}},                       // no program
      {"/no/such/program", {"program"}}  // absent
  };
  for (const auto& c : kCases) {
    std::string output = "kept";
    const RunResult run = RunAndWait(c.program, c.arguments, output);
    EXPECT_FALSE(run.started) << c.program;
    EXPECT_EQ(run.exit_code, -1) << c.program;
    EXPECT_EQ(output, "kept") << c.program;
  }
}

TEST(ChildProcessTest, InputIsEmptyAndTheEnvironmentIsAdjusted) {
  ScopedEnvironment environment;
  environment.Set("QV_CHILD_DROPPED", "gone");
  environment.Set("QV_CHILD_REPLACED", "old");
  environment.Set("QV_CHILD_KEPT", "kept");
  RunOptions options;
  options.unset_environment = {"QV_CHILD_DROPPED"};
  options.set_environment = {"QV_CHILD_REPLACED=new", "QV_CHILD_ADDED=added"};
  std::string output;
  const RunResult run = Shell(
      "cat; echo \"${QV_CHILD_DROPPED-unset} $QV_CHILD_REPLACED $QV_CHILD_ADDED $QV_CHILD_KEPT\"; "
      "env | grep -c '^QV_CHILD_REPLACED='",
      output, options);
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(output, "unset new added kept\n1\n");
}

TEST(ChildProcessTest, TimeLimitEndsEveryKindOfLongRun) {
  const struct {
    const char* script;
    const char* output;
    std::chrono::seconds bound;
  } kCases[] = {
      // The shell waits on a child that shares its output: both must go.
      {"echo begun; sleep 60 | cat", "begun\n", kHangBound},
      // The program closes its output and runs on.
      {"exec >/dev/null 2>&1; sleep 60", "", kHangBound},
      // setsid puts the sleeper into a session of its own, out of reach of the group's kill, and
      // it holds the pipe: the run ends about a grace after the kill, well before the sleeper.
      {"setsid sleep 10 & echo begun; wait", "begun\n", std::chrono::seconds(8)},
  };
  for (const auto& c : kCases) {
    RunOptions options;
    options.time_limit = std::chrono::milliseconds(200);
    std::string output;
    const auto start = Clock::now();
    const RunResult run = Shell(c.script, output, options);
    EXPECT_LT(Clock::now() - start, c.bound) << c.script;
    EXPECT_TRUE(run.started) << c.script;
    EXPECT_TRUE(run.timed_out) << c.script;
    EXPECT_EQ(run.exit_code, -1) << c.script;
    EXPECT_EQ(output, c.output) << c.script;
  }
}

TEST(ChildProcessTest, OutputLimitKeepsTheLimitAndStopsTheProgram) {
  RunOptions options;
  options.output_limit = 1000;
  std::string output = "x";
  const auto start = Clock::now();
  const RunResult run = RunAndWait("/usr/bin/yes", {"yes"}, output, options);
  EXPECT_LT(Clock::now() - start, kHangBound);
  EXPECT_TRUE(run.output_cut);
  EXPECT_FALSE(run.timed_out);
  ASSERT_EQ(output.size(), 1001u);
  EXPECT_EQ(output.substr(1, 4), "y\ny\n");

  // Output of exactly the limit is whole, not cut.
  std::string exact;
  options.output_limit = 4;
  EXPECT_FALSE(Shell("printf abcd", exact, options).output_cut);
  EXPECT_EQ(exact, "abcd");
}

TEST(ChildProcessTest, CancelIsAskedWhileTheProgramRuns) {
  std::atomic<int> asked{0};
  RunOptions options;
  options.cancel = [&] { return ++asked > 2; };
  std::string output;
  const RunResult run = Shell("echo begun; sleep 60", output, options);
  EXPECT_TRUE(run.cancelled);
  EXPECT_FALSE(run.timed_out);
  EXPECT_EQ(output, "begun\n");
  EXPECT_EQ(asked.load(), 3);
}

// The state letter of /proc/<pid>/stat ('Z' for a zombie); 0 once the process is gone.
char ProcessState(const std::string& pid) {
  std::ifstream stat("/proc/" + pid + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return 0;
  const size_t close = line.rfind(')');
  return close != std::string::npos && close + 2 < line.size() ? line[close + 2] : '?';
}

TEST(ChildProcessTest, DetachedProgramRunsAndLeavesNoZombie) {
  ScratchFolder scratch;
  const std::string marker = scratch.path() + "pid";
  const std::string script = "echo $$ > \"$0.tmp\"; mv \"$0.tmp\" \"$0\"";
  ASSERT_TRUE(platform::SpawnDetached("/bin/sh", {"sh", "-c", script, marker}));
  std::string pid;
  const auto start = Clock::now();
  while (pid.empty() && Clock::now() - start < kHangBound) {
    std::ifstream(marker) >> pid;
    if (pid.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_FALSE(pid.empty());
  // The shell ends at once; its end is collected, so its entry goes rather than stay a zombie.
  while (ProcessState(pid) != 0 && Clock::now() - start < kHangBound) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(ProcessState(pid), 0) << "state of " << pid;
}

TEST(ChildProcessTest, DetachedStartFailsForAbsentPrograms) {
  EXPECT_FALSE(platform::SpawnDetached("/no/such/program", {"program"}));
  EXPECT_FALSE(platform::SpawnDetached("/bin/true", {}));
  EXPECT_FALSE(platform::SpawnDetached("", {"x"}));
}

TEST(ChildProcessTest, DesktopOpenerRefusesTargetsItWouldReadAsOptions) {
  for (const char* target : {"", "-", "--help", "-x https://bank.example/"}) {
    EXPECT_FALSE(platform::OpenWithDesktop(target)) << target;
  }
}

// The opener's answer: what it could not start, and what it gave up on at once, failed; what
// still runs when the wait is over opens the target.
TEST(ChildProcessTest, AnOpenerThatIsMissingOrEndsWithAFailureOpensNothing) {
  const struct {
    const char* opener;
    const char* target;
    bool opened;
  } cases[] = {{"/no/such/xdg-open", "/tmp/list.xlsx", false},
               {"/bin/false", "/tmp/list.xlsx", false},
               {"/bin/true", "/tmp/list.xlsx", true},
               {"/bin/true", "--help", false},
               {"/bin/sleep", "2", true}};
  for (const auto& c : cases) {
    const auto start = Clock::now();
    EXPECT_EQ(platform::OpenWithProgram(c.opener, c.target), c.opened) << c.opener;
    EXPECT_LT(Clock::now() - start, platform::kOpenerFailureWait + std::chrono::seconds(1));
  }
}

// Writes an executable shell script.
void WriteScript(const std::string& path, const std::string& body) {
  std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
  std::filesystem::permissions(path, std::filesystem::perms::owner_all);
}

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The opener runs without the caller's terminal and reads nothing; what it writes comes back to
// the caller and never reaches the caller's standard error.
TEST(ChildProcessTest, AnOpenersOutputComesBackAndNeverReachesTheCallersTerminal) {
  ScratchFolder folder;
  ASSERT_FALSE(folder.path().empty());
  const std::string opener = folder.path() + "opener";
  WriteScript(opener,
              "if ( : <>/dev/tty ) 2>/dev/null; then echo terminal; else echo no terminal; fi\n"
              "read line && echo read \"$line\"\necho \"cannot open $1\" >&2\nexit 4");
  std::string said;
  bool opened = true;
  {
    CapturedStandardError captured(folder.path() + "stderr");
    opened = platform::OpenWithProgram(opener, "/tmp/SysLog.txt", &said);
    EXPECT_EQ(captured.Text(), "");
  }
  EXPECT_FALSE(opened);
  EXPECT_EQ(said, "no terminal\ncannot open /tmp/SysLog.txt");
}

// A file is opened only by a graphical program: the default application of its type must have a
// desktop entry that does not run in a terminal; otherwise nothing is started and the caller is
// told why.
TEST(ChildProcessTest, AFileIsOpenedOnlyByAGraphicalProgram) {
  if (::access("/usr/bin/xdg-mime", X_OK) != 0 || ::access("/usr/bin/xdg-open", X_OK) != 0) {
    GTEST_SKIP() << "xdg-utils is not installed";
  }
  ScratchFolder folder;
  ASSERT_FALSE(folder.path().empty());
  const std::string root = folder.path();
  std::filesystem::create_directories(root + "config");
  std::filesystem::create_directories(root + "data/applications");
  const std::string file = root + "SysLog.txt";
  std::ofstream(file) << "a log\n";
  const std::string marker = root + "opened";
  WriteScript(root + "viewer", "echo \"$1\" > " + marker + "\necho viewer started >&2");
  ScopedEnvironment environment;
  environment.Set("XDG_CONFIG_HOME", root + "config");
  environment.Set("XDG_DATA_HOME", root + "data");
  environment.Set("XDG_DATA_DIRS", root + "none");
  environment.Set("XDG_CURRENT_DESKTOP", "");
  environment.Set("DISPLAY", ":99");  // the desktop's opener uses desktop entries on a display
  const struct {
    const char* name;
    std::string entry;  // "" for no default application
    bool opened;
    const char* said;  // a part of what the caller is told
  } cases[] = {
      {"terminal", "Exec=" + root + "viewer %f\nTerminal=true", false, "runs in a terminal"},
      {"hidden", "Exec=" + root + "viewer %f\nHidden=true", false, "hidden"},
      {"no default", "", false, "no program opens files of type text/plain"},
      {"graphical", "Exec=" + root + "viewer %f\nTerminal=false", true, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(root + "config/mimeapps.list")
        << (c.entry.empty() ? "" : "[Default Applications]\ntext/plain=qvviewer.desktop\n");
    std::ofstream(root + "data/applications/qvviewer.desktop")
        << "[Desktop Entry]\nType=Application\nName=Viewer\n"
        << c.entry << "\n";
    std::filesystem::remove(marker);
    std::string said;
    EXPECT_EQ(platform::OpenWithDesktop(file, said), c.opened) << said;
    EXPECT_NE(said.find(c.said), std::string::npos) << said;
    if (c.opened) {
      const auto start = Clock::now();
      while (ReadWhole(marker).empty() && Clock::now() - start < kHangBound) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      EXPECT_EQ(ReadWhole(marker), file + "\n");
    } else {
      EXPECT_FALSE(std::filesystem::exists(marker));
    }
  }
}

// An opener still at work when the wait is over counts as opening; its end, whenever it comes,
// is told once from a thread of its own: a failure as not opened with what the opener wrote, a
// success or an end by a signal (the session's) as opened.
TEST(ChildProcessTest, AnOpenerStillAtWorkIsWatchedToItsEnd) {
  ScratchFolder folder;
  ASSERT_FALSE(folder.path().empty());
  const std::string go = folder.path() + "go";
  const struct {
    const char* name;
    const char* end;
    bool opened;
    const char* said;
  } cases[] = {{"failure", "echo no browser >&2; exit 4", false, "looking\nno browser"},
               {"success", "exit 0", true, "looking"},
               {"killed", "kill -9 $$", true, "looking"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(go);
    const std::string opener = folder.path() + c.name;
    WriteScript(opener, "echo looking\nwhile [ ! -e " + go + " ]; do sleep 0.05; done\n" + c.end);
    // Shared with the watcher, which may still hold them when the test has its answer.
    auto ended = std::make_shared<std::promise<std::pair<bool, std::string>>>();
    auto calls = std::make_shared<std::atomic<int>>(0);
    std::future<std::pair<bool, std::string>> end = ended->get_future();
    const bool started =
        platform::OpenWithProgram(opener, "https://bank.example/", nullptr,
                                  [ended, calls](bool opened, const std::string& said) {
                                    if ((*calls)++ == 0) ended->set_value({opened, said});
                                  });
    EXPECT_TRUE(started) << "still at work when the wait is over";
    EXPECT_EQ(calls->load(), 0);
    std::ofstream(go) << "";
    ASSERT_EQ(end.wait_for(kHangBound), std::future_status::ready);
    const auto [opened, said] = end.get();
    EXPECT_EQ(opened, c.opened);
    EXPECT_EQ(said, c.said);
    EXPECT_EQ(calls->load(), 1);
  }
}

TEST(ChildProcessTest, AnInstalledOpenerTakesEveryTarget) {
  struct Recording final : platform::DesktopOpener {
    bool Open(const std::string& target) override {
      targets.push_back(target);
      return false;
    }
    std::vector<std::string> targets;
  } opener;
  platform::DesktopOpener* previous = platform::InstallDesktopOpener(&opener);
  EXPECT_FALSE(platform::OpenWithDesktop("/opt/qv/ReadMe.txt"));
  EXPECT_FALSE(platform::OpenWithDesktop("--help"));  // refused before any opener
  EXPECT_EQ(platform::InstallDesktopOpener(previous), &opener);
  EXPECT_EQ(opener.targets, std::vector<std::string>{"/opt/qv/ReadMe.txt"});
}

}  // namespace
