// The program qvrun holding its terminal while it may ask for a login there, over a stand-in
// manager that reads the login from its input: nothing typed, before the prompt, at it, after it
// or while the run ends, is shown in clear or left for the shell, however the run ends; Ctrl-D
// gives the prompt up; Ctrl-Z gives the terminal back and `fg` asks again; and the terminal's
// modes after the run are those before it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "tests/tools/run_command/run_program_fixture.h"

namespace {

using namespace run_program_test;

// The stand-in manager of a typed login: its service's line once the file "start" is there (the
// service's failure when "fail" is there too), then the lines of its input until it ends, said
// with each line's length. A stop says "ending" and ends once the file "end" is there.
constexpr char kLoginManager[] =
    "$| = 1;\n"
    "$SIG{$_} = sub {\n"
    "  print \"QVSdkManager: ending\\n\";\n"
    "  select(undef, undef, undef, 0.05) until -e \"$ENV{TMPDIR}/end\";\n"
    "  print \"QVSdkManager: ended cleanly\\n\";\n"
    "  exit 0;\n"
    "} for qw(TERM INT HUP);\n"
    "select(undef, undef, undef, 0.05) until -e \"$ENV{TMPDIR}/start\";\n"
    "print -e \"$ENV{TMPDIR}/fail\" ? \"QVSdkManager: the request service did not start\\n\"\n"
    "    : \"QVSdkManager: HTTP service on port 18080\\n\";\n"
    "my @lines = <STDIN>;\n"
    "print \"QVSdkManager: got \" . scalar(@lines) . \" lines:\""
    " . join('', map { ' ' . (length($_) - 1) } @lines) . \"\\n\";\n"
    "sleep 1 while 1;\n";

class RunTerminalTest : public RunProgramTest {
 protected:
  void LaunchLogin() {
    WriteManager(kLoginManager, kPerl);
    ASSERT_NO_FATAL_FAILURE(Launch({"--start-service", "--login"}, true));
  }

  bool Shows(const std::string& text) {
    return run_->ReadUntil([&] { return run_->Shows(text); });
  }

  void AwaitManagersEnd() {
    const auto gone = Clock::now() + kLimit;
    while (ManagerPid() != 0 && Clock::now() < gone) std::this_thread::sleep_for(10ms);
  }
};

// Typed before the prompt shows (the manager's service not started yet): neither echoed nor left
// for the shell, whether a stop ends the run or it fails by itself.
TEST_F(RunTerminalTest, TypedAheadIsNeitherShownNorLeftForTheShell) {
  for (const bool fails : {false, true}) {
    SCOPED_TRACE(fails ? "the run fails by itself" : "a stop");
    for (const char* gate : {"start", "fail", "end"}) fs::remove(root_ + "/tmp/" + gate);
    Touch("end");
    if (fails) Touch("fail");
    ASSERT_NO_FATAL_FAILURE(LaunchLogin());
    // The run holds its terminal from its first moment.
    EXPECT_TRUE(run_->ReadUntil([&] { return !Echoes(); })) << run_->Shown();
    EXPECT_TRUE(TypeReadByRun("hsuser01\rLogin#2026\r"));
    if (fails) {
      Touch("start");
    } else {
      kill(-run_->Group(), SIGTERM);
    }
    EXPECT_EQ(run_->Wait(), fails ? 1 : 0) << run_->Shown();
    ExpectNothingShownOrLeft({"hsuser01", "Login#2026"});
  }
}

// Every end of the run, with or without a login to ask for, the scripts' early ends and a stop
// during the script's steps included: what was typed ahead of the run, or while it went on, is
// neither left for the shell nor echoed once the run holds its terminal; a SIGKILL too leaves
// nothing, the keys read as they came.
TEST_F(RunTerminalTest, NothingTypedIsLeftForTheShellAtAnyEnd) {
  const std::string demo_run[] = {QV_RUN_PROGRAM, "--install",   root_ + "/install", "--port",
                                  "18080",        "--demo-bank", root_ + "/bank",    "--pki",
                                  root_,          "--"};
  const std::vector<std::string> demo(std::begin(demo_run), std::end(demo_run));
  std::vector<std::string> failing_start = demo;
  failing_start.erase(failing_start.begin() + 5, failing_start.end() - 1);
  failing_start.push_back("--start-service");
  const std::string build = fs::path(QV_RUN_PROGRAM).parent_path().parent_path().string();
  // The script's steps wait on a bank root file that is a pipe with no writer yet: a stop from
  // elsewhere comes while no one reads the terminal, which keeps the keys typed meanwhile.
  const std::string roots = root_ + "/roots";
  ASSERT_EQ(mkfifo(roots.c_str(), 0600), 0);
  platform::UniqueFd roots_writer;
  const auto stop_during_the_steps = [&] {
    const auto deadline = Clock::now() + kLimit;
    while (!roots_writer.valid() && Clock::now() < deadline) {
      roots_writer.Reset(open(roots.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
      if (!roots_writer.valid()) std::this_thread::sleep_for(10ms);
    }
    ASSERT_TRUE(roots_writer.valid()) << run_->Shown();
    ASSERT_TRUE(run_->Type("echo typed-during\r"));
    int waiting = 0;
    while (waiting == 0 && Clock::now() < deadline) {
      ASSERT_EQ(ioctl(run_->Terminal(), FIONREAD, &waiting), 0);
      if (waiting == 0) std::this_thread::sleep_for(10ms);
    }
    kill(-run_->Group(), SIGTERM);
  };
  struct End {
    const char* name;
    std::vector<std::string> command;
    std::vector<std::string> environment;
    // Shown once the run goes on, when keys are typed and the end comes; empty: it ends alone.
    const char* running;
    std::function<void()> end;
    int status;
    // The keys typed while the run goes on are read by it (it holds its terminal); false: the
    // end types them itself, and the terminal echoes them as it keeps them.
    bool held = true;
  };
  const End ends[] = {
      {"a demo run stopped",
       demo,
       {},
       "Request service",
       [&] { kill(-run_->Group(), SIGTERM); },
       0},
      {"the demo bank ends", demo, {}, "Request service", [&] { kill(BankPid(), SIGKILL); }, 1},
      {"a demo run killed",
       demo,
       {},
       "Request service",
       [&] { kill(-run_->Group(), SIGKILL); },
       128 + SIGKILL},
      {"the manager's service fails", failing_start, {"QV_STAND_IN_FAILS=1"}, "", nullptr, 1},
      {"the check refuses",
       {QV_RUN_PROGRAM, "--check-free", "--install", root_ + "/install"},
       {"QV_STAND_IN_HELD=1"},
       "",
       nullptr,
       1},
      {"unknown options", {QV_RUN_PROGRAM, "--unknown"}, {}, "", nullptr, 2},
      {"the script's early end",
       {"/bin/bash", QV_RUN_SCRIPT, build},
       {"QVSDK_INSTALLED=1", "QVSDK_INSTALL_DIR=" + root_ + "/none"},
       "",
       nullptr,
       1},
      {"a stop from elsewhere during the script's steps",
       {"/bin/bash", QV_RUN_SCRIPT, build},
       {"QVSDK_INSTALLED=1", "QVSDK_INSTALL_DIR=" + root_ + "/install",
        "QVSDK_HOST_LIST_URL=http://127.0.0.1:9/QVHOSTS2.TXT", "QVSDK_BANK_ROOTS=" + roots},
       "The installation in",
       stop_during_the_steps,
       128 + SIGTERM,
       false},
  };
  WriteBank();
  for (const End& end : ends) {
    SCOPED_TRACE(end.name);
    WriteManager(std::string("[ -n \"$QV_STAND_IN_FAILS\" ] && "
                             "echo 'QVSdkManager: the request service did not start'\n") +
                 kDemoManager);
    // A manager of another run holds the installation.
    platform::UniqueFd held;
    if (std::find(end.environment.begin(), end.environment.end(), "QV_STAND_IN_HELD=1") !=
        end.environment.end()) {
      held.Reset(open((root_ + "/install").c_str(), O_RDONLY | O_CLOEXEC));
      ASSERT_EQ(flock(held.get(), LOCK_SH | LOCK_NB), 0);
    }
    run_ = std::make_unique<RunProgram>();
    ASSERT_TRUE(run_->Start(end.command, true, end.environment, "echo typed-ahead\r"));
    if (end.end) {
      ASSERT_TRUE(Shows(end.running)) << run_->Shown();
      if (end.held) EXPECT_TRUE(TypeReadByRun("echo typed-during\r"));
      end.end();
    }
    EXPECT_EQ(run_->Wait(), end.status) << run_->Shown();
    EXPECT_EQ(run_->LeftForTheShell(), "");
    if (end.held) EXPECT_FALSE(run_->Shows("typed-during")) << run_->Shown();
    if (end.status != 128 + SIGKILL) {
      std::string why;
      EXPECT_TRUE(run_->ModesAsAtStart(why)) << why;
    }
    AwaitManagersEnd();
    AwaitBanksEnd();
  }
}

// Keys typed after the password's Enter while the login runs, and while the run ends after a
// stop, are discarded once the manager has gone, before the echo comes back.
TEST_F(RunTerminalTest, KeysTypedAfterTheLoginAndWhileTheRunEndsAreDiscarded) {
  Touch("start");
  ASSERT_NO_FATAL_FAILURE(LaunchLogin());
  ASSERT_TRUE(Shows("Login name: ")) << run_->Shown();
  ASSERT_TRUE(run_->Type("hsuser01\r"));
  ASSERT_TRUE(Shows("Password: ")) << run_->Shown();
  ASSERT_TRUE(run_->Type("Login#2026\r"));
  ASSERT_TRUE(Shows("QVSdkManager: got 2 lines: 8 10")) << run_->Shown();
  EXPECT_TRUE(TypeReadByRun("echo typed-after\r"));
  kill(-run_->Group(), SIGTERM);
  ASSERT_TRUE(Shows("QVSdkManager: ending")) << run_->Shown();
  EXPECT_TRUE(TypeReadByRun("echo typed-while-ending\r"));
  Touch("end");
  EXPECT_EQ(run_->Wait(), 0) << run_->Shown();
  ExpectNothingShownOrLeft({"Login#2026", "typed-after", "typed-while-ending"});
}

// Ctrl-D after some of the password gives the prompt up: the manager's input ends with nothing
// of it, and the run says so.
TEST_F(RunTerminalTest, CtrlDGivesThePromptUp) {
  Touch("start");
  Touch("end");
  ASSERT_NO_FATAL_FAILURE(LaunchLogin());
  ASSERT_TRUE(Shows("Login name: ")) << run_->Shown();
  ASSERT_TRUE(run_->Type("hsuser01\r"));
  ASSERT_TRUE(Shows("Password: ")) << run_->Shown();
  ASSERT_TRUE(run_->Type("abc\x04"));
  EXPECT_TRUE(Shows("QVSdkManager: got 0 lines:\r\n")) << run_->Shown();
  EXPECT_TRUE(
      Shows("The login was given up (Ctrl-D at the password): QVSdkManager goes on with no "
            "user logged in (Ctrl-C stops it).\r\n"))
      << run_->Shown();
  kill(-run_->Group(), SIGTERM);
  EXPECT_EQ(run_->Wait(), 0) << run_->Shown();
  ExpectNothingShownOrLeft({"abc"});
}

// A SIGKILL of the run at its prompt: the keys typed were read as they came, so none is left in
// the terminal's line buffer for the shell, at the login name or at the password.
TEST_F(RunTerminalTest, ASigkillAtThePromptLeavesNothingForTheShell) {
  Touch("start");
  Touch("end");
  for (const bool at_password : {false, true}) {
    SCOPED_TRACE(at_password ? "at the password" : "at the login name");
    ASSERT_NO_FATAL_FAILURE(LaunchLogin());
    ASSERT_TRUE(Shows("Login name: ")) << run_->Shown();
    if (at_password) {
      ASSERT_TRUE(run_->Type("hsuser01\r"));
      ASSERT_TRUE(Shows("Password: ")) << run_->Shown();
      EXPECT_TRUE(TypeReadByRun("Login#20"));
    } else {
      ASSERT_TRUE(run_->Type("hsuser01 half"));
      ASSERT_TRUE(Shows("Login name: hsuser01 half")) << run_->Shown();
    }
    kill(-run_->Group(), SIGKILL);
    EXPECT_EQ(run_->Wait(), 128 + SIGKILL);
    EXPECT_EQ(run_->LeftForTheShell(), "");
    AwaitManagersEnd();
  }
}

// Ctrl-Z at the password under a shell with job control (dash, which keeps no terminal modes of
// its own): the terminal is given back as it was, and `fg` takes it again and asks again, the
// password then typed unseen.
TEST_F(RunTerminalTest, CtrlZGivesTheTerminalBackAndFgAsksAgain) {
  Touch("start");
  Touch("end");
  WriteManager(kLoginManager, kPerl);
  run_ = std::make_unique<RunProgram>();
  ASSERT_TRUE(run_->Start({"/bin/dash", "-i"}, true, {"PS1=$ "}));
  ASSERT_TRUE(Shows("$ ")) << run_->Shown();
  ASSERT_TRUE(run_->Type(std::string(QV_RUN_PROGRAM) + " --install " + root_ +
                         "/install --port 18080 -- --start-service --login\r"));
  ASSERT_TRUE(Shows("Login name: ")) << run_->Shown();
  ASSERT_TRUE(run_->Type("hsuser01\r"));
  ASSERT_TRUE(Shows("Password: ")) << run_->Shown();
  ASSERT_TRUE(run_->Type("Login#\x1a"));
  ASSERT_TRUE(Shows("Stopped")) << run_->ShownAndLeft();
  std::string why;
  EXPECT_TRUE(run_->ModesAsAtStart(why)) << why;
  const size_t stopped = run_->Shown().size();
  ASSERT_TRUE(run_->Type("fg\r"));
  EXPECT_TRUE(run_->ReadUntil([&] {
    return run_->Shown().find("Password: ", stopped) != std::string::npos;
  })) << run_->Shown();
  ASSERT_TRUE(run_->Type("Login#2026\r"));
  EXPECT_TRUE(Shows("QVSdkManager: got 2 lines: 8 10")) << run_->Shown();
  ASSERT_TRUE(run_->Type("\x03"));
  ASSERT_TRUE(Shows("QVSdkManager: ended cleanly")) << run_->Shown();
  // The shell's prompt once the run has gone: keys typed before are the run's, and discarded.
  const size_t ended = run_->Shown().find("QVSdkManager: ended cleanly");
  ASSERT_TRUE(run_->ReadUntil([&] { return run_->Shown().find("$ ", ended) != std::string::npos; }))
      << run_->Shown();
  ASSERT_TRUE(run_->Type("exit\r"));
  EXPECT_NE(run_->Wait(), -1) << run_->Shown();
  EXPECT_FALSE(run_->Shows("Login#")) << run_->Shown();
  EXPECT_TRUE(run_->ModesAsAtStart(why)) << why;
}

// Cursor and function keys at both prompts (Left, Right, Home, F1) are no part of the login name
// or the password: the name is shown and handed over as typed, the right login goes over.
TEST_F(RunTerminalTest, CursorAndFunctionKeysAreNoPartOfTheLogin) {
  Touch("start");
  Touch("end");
  ASSERT_NO_FATAL_FAILURE(LaunchLogin());
  ASSERT_TRUE(Shows("Login name: ")) << run_->Shown();
  ASSERT_TRUE(run_->Type("hsuser01\x1b[D\x1b[C\x1b[H\x1bOP\r"));
  ASSERT_TRUE(Shows("Password: ")) << run_->Shown();
  ASSERT_TRUE(run_->Type("Login#\x1b[D\x1b[C2026\x1b[H\x1bOP\r"));
  EXPECT_TRUE(Shows("QVSdkManager: got 2 lines: 8 10\r\n")) << run_->Shown();
  EXPECT_TRUE(run_->Shows("Login name: hsuser01\a\a\a\a\r\n")) << run_->Shown();
  EXPECT_FALSE(run_->Shows("[D")) << run_->Shown();
  kill(-run_->Group(), SIGTERM);
  EXPECT_EQ(run_->Wait(), 0) << run_->Shown();
}

// Ctrl-\ at the password with core dumps on (no limit, the kernel's pattern a file in the current
// folder): the run ends as the signal does, the terminal given back, and no core file holds what
// was typed.
TEST_F(RunTerminalTest, CtrlBackslashLeavesNoCoreWithTheSecret) {
  Touch("start");
  Touch("end");
  rlimit before{};
  ASSERT_EQ(getrlimit(RLIMIT_CORE, &before), 0);
  const rlimit unlimited{RLIM_INFINITY, RLIM_INFINITY};
  if (setrlimit(RLIMIT_CORE, &unlimited) != 0) GTEST_SKIP() << "core dumps cannot be turned on";
  const std::string folder = root_ + "/cores";
  fs::create_directories(folder);
  WriteManager(kLoginManager, kPerl);
  run_ = std::make_unique<RunProgram>();
  // A sanitizer build would otherwise turn core dumps off by itself.
  const char* sanitizer_options = getenv("ASAN_OPTIONS");
  const std::string dumps = std::string("ASAN_OPTIONS=") +
                            (sanitizer_options ? sanitizer_options : "") + ":disable_coredump=0";
  const bool started =
      run_->Start({"/bin/sh", "-c", "cd \"$0\" && exec \"$@\"", folder, QV_RUN_PROGRAM, "--install",
                   root_ + "/install", "--port", "18080", "--", "--start-service", "--login"},
                  true, {dumps});
  setrlimit(RLIMIT_CORE, &before);
  ASSERT_TRUE(started);
  ASSERT_TRUE(Shows("Login name: ")) << run_->Shown();
  ASSERT_TRUE(run_->Type("hsuser01\r"));
  ASSERT_TRUE(Shows("Password: ")) << run_->Shown();
  EXPECT_TRUE(TypeReadByRun("SecretHalf"));
  ASSERT_TRUE(run_->Type("\x1c"));
  const int status = run_->TerminalRun::Wait(kLimit);
  ASSERT_NE(status, -1) << run_->ShownAndLeft();
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGQUIT) << status;
  EXPECT_FALSE(WCOREDUMP(status));
  std::string why;
  EXPECT_TRUE(run_->ModesAsAtStart(why)) << why;
  for (const auto& entry : fs::directory_iterator(folder)) {
    std::ifstream core(entry.path(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(core)),
                            std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes.find("SecretHalf"), std::string::npos) << entry.path();
    ADD_FAILURE() << "a core file: " << entry.path();
  }
  AwaitManagersEnd();
  if (const pid_t left = ManagerPid()) kill(left, SIGKILL);
}

// A run started with setsid from an interactive shell: its input is the shell's terminal, which
// is not the run's own (its session has none). It asks nothing and reads nothing there, saying
// how to log in; the shell keeps its keys and its modes, and lives.
TEST_F(RunTerminalTest, ARunInAnotherSessionLeavesTheShellsTerminalAlone) {
  Touch("start");
  Touch("end");
  WriteManager(kLoginManager, kPerl);
  run_ = std::make_unique<RunProgram>();
  ASSERT_TRUE(run_->Start({"/bin/bash", "--norc", "--noprofile", "-i"}, true, {"PS1=$ "}));
  ASSERT_TRUE(Shows("$ ")) << run_->Shown();
  ASSERT_TRUE(run_->Type("setsid " + std::string(QV_RUN_PROGRAM) + " --install " + root_ +
                         "/install --port 18080 -- --start-service --login\r"));
  ASSERT_TRUE(Shows("No login is asked here")) << run_->Shown();
  EXPECT_FALSE(run_->Shows("Login name: ")) << run_->Shown();
  ASSERT_TRUE(run_->Type("echo alive-$((40 + 2))\r"));
  EXPECT_TRUE(Shows("alive-42")) << run_->Shown();
  const pid_t manager = ManagerPid();
  ASSERT_NE(manager, 0);
  const pid_t run = ParentOf(manager);
  ASSERT_GT(run, 1);
  kill(run, SIGTERM);
  ASSERT_TRUE(Shows("QVSdkManager: ended cleanly")) << run_->Shown();
  AwaitManagersEnd();
  ASSERT_TRUE(run_->Type("exit\r"));
  EXPECT_EQ(run_->Wait(), 0) << run_->Shown();
}

}  // namespace
