// The program qvrun under an interactive shell (bash, dash, and zsh where installed), on each road
// by which its job changes under it: a script that started it with `&` ends, a run orphaned from
// its start, the script that runs it killed (SIGKILL, SIGTERM), the run itself crashing, stopped
// (SIGSTOP) or killed outright. Whatever becomes of the run's job, the shell lives and reads its
// commands as it did: its first command, typed only once its prompt shows (nothing typed ahead),
// runs with the modes the terminal had before the run (`stty -a` the same, and with it the echo
// that `read` has), and what is typed is shown. A run killed outright, or stopped under a shell that keeps no modes of its
// own (dash), can give nothing back: there the shell must at least live and run the command.
// And the prompt of a run whose job it does not lead never shows: a line typed for the shell
// after the script ended never reaches the manager; a run stopped and continued in the
// background takes no key and shows no prompt there, and asks again once brought back.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <tuple>
#include <string>
#include <vector>

#include "tests/tools/run_command/run_program_fixture.h"

namespace {

using namespace run_program_test;

// The stand-in manager: its service's line, then with --login the lines of its input, said with
// their count once the input ends. It ends cleanly on a stop.
constexpr char kLinesManager[] =
    "$| = 1;\n"
    "$SIG{$_} = sub { print \"QVSdkManager: ended cleanly\\n\"; exit 0 } for qw(TERM INT HUP);\n"
    "print \"QVSdkManager: HTTP service on port 18080\\n\";\n"
    "if (grep { $_ eq '--login' } @ARGV) {\n"
    "  my @lines = <STDIN>;\n"
    "  print 'QVSdkManager: got ' . scalar(@lines) . \" lines\\n\";\n"
    "}\n"
    "sleep 1 while 1;\n";

constexpr char kPrompt[] = "ready> ";

struct Shell {
  const char* name;
  std::vector<std::string> command;
};

const Shell kShells[] = {
    {"bash", {"/bin/bash", "--norc", "--noprofile", "-i"}},
    {"dash", {"/bin/dash", "-i"}},
    {"zsh", {"/usr/bin/zsh", "-f", "-i"}},
};

// What the road leaves the shell: its own modes (and its echo), or only its life.
enum class Left { kModes, kLife, kLifeUnderDash };

class RunShellRoadTest : public RunProgramTest {
 public:
  using RunProgramTest::Touch;

  void StartShell(const Shell& shell) {
    if (!fs::exists(shell.command[0])) GTEST_SKIP() << shell.name << " is not installed";
    WriteManager(kLinesManager, kPerl);
    run_ = std::make_unique<RunProgram>();
    ASSERT_TRUE(run_->Start(shell.command, true,
                            {std::string("PS1=") + kPrompt, "TERM=dumb", "HISTFILE=/dev/null"}));
    ASSERT_TRUE(ShowsAfter(0, kPrompt)) << run_->Shown();
  }

  // Shown after the position from.
  bool ShowsAfter(size_t from, const std::string& text) {
    return run_->ReadUntil([&] { return run_->Shown().find(text, from) != std::string::npos; });
  }

  // Types the command once the shell's prompt shows after from; waits for the next prompt.
  void Command(const std::string& text) {
    const size_t from = run_->Shown().size();
    ASSERT_TRUE(run_->Type(text + "\r"));
    ASSERT_TRUE(ShowsAfter(from, kPrompt)) << run_->Shown();
  }

  std::string Text(const std::string& name) const {
    std::ifstream file(root_ + "/tmp/" + name);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }

  // The run's command line, with a typed login.
  std::string RunCommand() const {
    return std::string(QV_RUN_PROGRAM) + " --install " + root_ +
           "/install --port 18080 -- --start-service --login";
  }

  // A script (run by sh) of the lines given, its path.
  std::string Script(const std::string& name, const std::string& body) const {
    const std::string path = root_ + "/" + name;
    std::ofstream(path) << body;
    return path;
  }

  // The run's pid, found as the stand-in manager's parent; 0 when none runs.
  pid_t RunPid() const {
    const pid_t manager = ManagerPid();
    return manager == 0 ? 0 : ParentOf(manager);
  }

  // Ends what is left of the run (stopped or not) and the shell.
  void EndAll() {
    if (const pid_t run = RunPid(); run > 1) {
      kill(run, SIGCONT);
      kill(run, SIGTERM);
    }
    const auto gone = Clock::now() + kLimit;
    while (ManagerPid() != 0 && Clock::now() < gone) {
      run_->TerminalRun::ReadUntil([] { return false; }, 10ms);
    }
    // The shell itself is not under test here: a job it still counts as stopped would keep an
    // `exit` from ending it.
    kill(run_->Group(), SIGKILL);
    EXPECT_NE(run_->Wait(), -1) << run_->ShownAndLeft();
  }
};

struct Road {
  const char* name;
  // The command typed at the shell, from the test's fixture.
  std::function<std::string(RunShellRoadTest&)> command;
  // The change of the run's job, once the run shows its words (its prompt, or why none is
  // asked); none where the job changed at its start (the shell's prompt comes back at once).
  std::function<void(RunShellRoadTest&)> change;
  Left left;
};

void KillScript(RunShellRoadTest& test, int number) {
  const pid_t script = std::atoi(test.Text("script.pid").c_str());
  ASSERT_GT(script, 1);
  kill(script, number);
}

void SignalRun(RunShellRoadTest& test, int number) {
  const pid_t run = test.RunPid();
  ASSERT_GT(run, 1);
  kill(run, number);
}

std::string BackgroundScript(RunShellRoadTest& test) {
  return "sh " + test.Script("script", test.RunCommand() +
                                           " </dev/tty &\n"
                                           "until [ -e \"$TMPDIR/leave\" ]; do sleep 0.05; done\n");
}

std::string ForegroundScript(RunShellRoadTest& test) {
  return "sh " + test.Script("script", "echo $$ >\"$TMPDIR/script.pid\"\n" + test.RunCommand() +
                                           " </dev/tty\n"
                                           "echo the run ended\n");
}

const Road kRoads[] = {
    {"AScriptEndsWithTheRunInTheBackground", BackgroundScript,
     [](RunShellRoadTest& test) { test.Touch("leave"); }, Left::kModes},
    {"TheRunIsOrphanedFromItsStart",
     [](RunShellRoadTest& test) { return "( sh -c '" + test.RunCommand() + "' </dev/tty & )"; },
     nullptr, Left::kModes},
    {"TheScriptIsKilled", ForegroundScript,
     [](RunShellRoadTest& test) { KillScript(test, SIGKILL); }, Left::kModes},
    {"TheScriptIsTerminated", ForegroundScript,
     [](RunShellRoadTest& test) { KillScript(test, SIGTERM); }, Left::kModes},
    {"TheRunCrashes", [](RunShellRoadTest& test) { return test.RunCommand(); },
     [](RunShellRoadTest& test) { SignalRun(test, SIGSEGV); }, Left::kModes},
    {"TheRunIsStopped", [](RunShellRoadTest& test) { return test.RunCommand(); },
     [](RunShellRoadTest& test) { SignalRun(test, SIGSTOP); }, Left::kLifeUnderDash},
    {"TheRunIsKilledOutright", [](RunShellRoadTest& test) { return test.RunCommand(); },
     [](RunShellRoadTest& test) { SignalRun(test, SIGKILL); }, Left::kLife},
};

class ShellRoad : public RunShellRoadTest,
                  public ::testing::WithParamInterface<std::tuple<size_t, size_t>> {};

TEST_P(ShellRoad, TheShellLivesWithItsModes) {
  const Road& road = kRoads[std::get<0>(GetParam())];
  const Shell& shell = kShells[std::get<1>(GetParam())];
  ASSERT_NO_FATAL_FAILURE(StartShell(shell));
  if (IsSkipped()) return;
  ASSERT_NO_FATAL_FAILURE(Command("stty -a >\"$TMPDIR/before\""));
  const size_t started = run_->Shown().size();
  ASSERT_TRUE(run_->Type(road.command(*this) + "\r"));
  // The run's words: its prompt where it may ask, else why it does not.
  ASSERT_TRUE(run_->ReadUntil([&] {
    const std::string& shown = run_->Shown();
    return shown.find("Login name: ", started) != std::string::npos ||
           shown.find("No login is asked here", started) != std::string::npos;
  })) << run_->ShownAndLeft();
  size_t changed = started;
  if (road.change) {
    changed = run_->Shown().size();
    road.change(*this);
  }
  // The shell's prompt, then its first command.
  ASSERT_TRUE(ShowsAfter(changed, kPrompt)) << run_->ShownAndLeft();
  const size_t prompted = run_->Shown().find(kPrompt, changed) + sizeof kPrompt - 1;
  const std::string first = "stty -a >\"$TMPDIR/after\"; echo first-$((40 + 2))";
  ASSERT_TRUE(run_->Type(first + "\r"));
  ASSERT_TRUE(ShowsAfter(prompted, "first-42\r\n")) << run_->ShownAndLeft();
  const bool modes_back = road.left == Left::kModes || (road.left == Left::kLifeUnderDash &&
                                                         shell.name != std::string("dash"));
  if (modes_back) {
    EXPECT_EQ(Text("after"), Text("before"));
    EXPECT_NE(Text("before"), "");
    // The command was shown as it was typed (by the terminal, or by the shell's line editor,
    // which shows it only where the modes it keeps echo).
    EXPECT_TRUE(ShowsAfter(prompted, first)) << run_->Shown();
  }
  ASSERT_NO_FATAL_FAILURE(EndAll());
}

std::string ShellRoadName(const ::testing::TestParamInfo<std::tuple<size_t, size_t>>& info) {
  return std::string(kRoads[std::get<0>(info.param)].name) + "Under" +
         kShells[std::get<1>(info.param)].name;
}

INSTANTIATE_TEST_SUITE_P(RoadsAndShells, ShellRoad,
                         ::testing::Combine(::testing::Range<size_t>(0, std::size(kRoads)),
                                            ::testing::Range<size_t>(0, std::size(kShells))),
                         ShellRoadName);

// A script that started the run with `&` ends while the run would ask for the password: no
// prompt of the run shows once the shell has its terminal, and the line typed for the shell runs
// there, never reaching the manager as the rest of a password.
TEST_F(RunShellRoadTest, ALineTypedForTheShellNeverReachesTheManager) {
  ASSERT_NO_FATAL_FAILURE(StartShell(kShells[1]));
  const size_t started = run_->Shown().size();
  ASSERT_TRUE(run_->Type(BackgroundScript(*this) + "\r"));
  ASSERT_TRUE(run_->ReadUntil([&] {
    const std::string& shown = run_->Shown();
    return shown.find("Login name: ", started) != std::string::npos ||
           shown.find("No login is asked here", started) != std::string::npos;
  })) << run_->ShownAndLeft();
  if (run_->Shown().find("Login name: ", started) != std::string::npos) {
    ASSERT_TRUE(run_->Type("hsuser01\r"));
    ASSERT_TRUE(ShowsAfter(started, "Password: ")) << run_->Shown();
  }
  const size_t changed = run_->Shown().size();
  Touch("leave");
  ASSERT_TRUE(ShowsAfter(changed, kPrompt)) << run_->ShownAndLeft();
  const size_t prompted = run_->Shown().size();
  ASSERT_TRUE(run_->Type("echo for-the-shell-$((40 + 2))\r"));
  ASSERT_TRUE(ShowsAfter(prompted, "for-the-shell-42\r\n")) << run_->ShownAndLeft();
  ASSERT_TRUE(ShowsAfter(prompted, kPrompt)) << run_->ShownAndLeft();
  const std::string after = run_->Shown().substr(changed);
  EXPECT_EQ(after.find("Password: "), std::string::npos) << after;
  EXPECT_EQ(after.find("Login name: "), std::string::npos) << after;
  EXPECT_EQ(run_->Shown().find("QVSdkManager: got"), std::string::npos) << run_->Shown();
  ASSERT_NO_FATAL_FAILURE(EndAll());
  EXPECT_EQ(run_->Shown().find("QVSdkManager: got 2"), std::string::npos) << run_->Shown();
}

// A run stopped at its prompt from outside (SIGSTOP) and continued in the background (`bg`):
// it takes no key and shows no prompt there, the shell's command runs; brought back with `fg`
// it asks again, and the login typed then reaches the manager.
TEST_F(RunShellRoadTest, AStoppedRunContinuedInTheBackgroundAsksOnlyOnceBroughtBack) {
  for (const size_t shell : {size_t{0}, size_t{1}}) {
    SCOPED_TRACE(kShells[shell].name);
    ASSERT_NO_FATAL_FAILURE(StartShell(kShells[shell]));
    ASSERT_TRUE(run_->Type(RunCommand() + "\r"));
    ASSERT_TRUE(ShowsAfter(0, "Login name: ")) << run_->ShownAndLeft();
    ASSERT_TRUE(run_->Type("hsu"));
    ASSERT_TRUE(ShowsAfter(0, "Login name: hsu")) << run_->ShownAndLeft();
    const size_t stopped = run_->Shown().size();
    SignalRun(*this, SIGSTOP);
    ASSERT_TRUE(ShowsAfter(stopped, kPrompt)) << run_->ShownAndLeft();
    ASSERT_NO_FATAL_FAILURE(Command("bg"));
    const size_t continued = run_->Shown().size();
    ASSERT_TRUE(run_->Type("echo for-the-shell-$((40 + 2))\r"));
    ASSERT_TRUE(ShowsAfter(continued, "for-the-shell-42\r\n")) << run_->ShownAndLeft();
    ASSERT_TRUE(ShowsAfter(continued, kPrompt)) << run_->ShownAndLeft();
    EXPECT_EQ(run_->Shown().find("Login name: ", stopped), std::string::npos) << run_->Shown();
    const size_t foreground = run_->Shown().size();
    ASSERT_TRUE(run_->Type("fg\r"));
    ASSERT_TRUE(ShowsAfter(foreground, "Login name: ")) << run_->ShownAndLeft();
    ASSERT_TRUE(run_->Type("hsuser01\r"));
    ASSERT_TRUE(ShowsAfter(foreground, "Password: ")) << run_->ShownAndLeft();
    ASSERT_TRUE(run_->Type("Login#2026\r"));
    EXPECT_TRUE(ShowsAfter(foreground, "QVSdkManager: got 2 lines")) << run_->ShownAndLeft();
    ASSERT_NO_FATAL_FAILURE(EndAll());
  }
}

}  // namespace
