// The program qvrun over a stand-in manager: a shell script in a temporary installation, which
// says what a manager says and catches its stop signals only after a while, as the manager does
// once its start is under way. The road of the real programs is the operator tests'.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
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
#include "tests/tools/run_command/run_program_fixture.h"

namespace {

using namespace run_program_test;

// The stand-in catches its stop signals only half a second after its start. In perl, which
// catches no signal of its own (the shell catches SIGINT from its start).
constexpr char kSlowToCatch[] =
    "select(undef, undef, undef, 0.5);\n"
    "$| = 1;\n"
    "$SIG{$_} = sub { print \"QVSdkManager: ended cleanly\\n\"; exit 0 } for qw(TERM INT HUP);\n"
    "print \"QVSdkManager: HTTP service on port 18080\\n\";\n"
    "sleep 1 while 1;\n";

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
      run_->Shows("QVSdkManager ended before the start of its request service, with status 4.\n"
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

// Descriptors the run inherits (an operator's `exec 9>&...`) reach neither the run's children
// nor stay with the run: the write end of a pipe, handed to the run alone, has no holder left once
// the run goes on (its reader sees the end) while the run and its manager live. The pipe's end
// says so for every process at once, the run's own /proc being root's alone (it is not dumpable).
TEST_F(RunProgramTest, InheritedDescriptorsReachNoChild) {
  int ends[2];
  ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
  const platform::UniqueFd reader(ends[0]);
  platform::UniqueFd inherited(ends[1]);
  ASSERT_EQ(fcntl(inherited.get(), F_SETFD, 0), 0);
  struct stat pipe_status {};
  ASSERT_EQ(fstat(reader.get(), &pipe_status), 0);
  WriteManager(
      "trap 'exit 0' TERM\n"
      "echo 'QVSdkManager: HTTP service on port 18080'\n"
      "while :; do sleep 0.05; done\n");
  // The shell that becomes the run (exec) lists the descriptors it hands on: the pipe's is one.
  ASSERT_NO_FATAL_FAILURE(Launch({"--start-service"}, true,
                                 {"/bin/sh", "-c", "ls -l /proc/$$/fd/; exec \"$@\"", "sh"}));
  inherited.Reset();
  ASSERT_TRUE(run_->ReadUntil([&] { return run_->Shows("Request service: "); })) << run_->Shown();
  EXPECT_TRUE(run_->Shows("pipe:[" + std::to_string(pipe_status.st_ino) + "]")) << run_->Shown();
  ASSERT_NE(ManagerPid(), 0);
  pollfd end{reader.get(), POLLIN, 0};
  EXPECT_EQ(poll(&end, 1, 0), 1);
  EXPECT_NE(end.revents & POLLHUP, 0) << "the run or the manager holds the inherited descriptor";
  kill(-run_->Group(), SIGTERM);
  EXPECT_EQ(run_->Wait(), 0) << run_->Shown();
}

// A run started with its standard input closed gives its children /dev/null there, not the
// next descriptor it opened.
TEST_F(RunProgramTest, AClosedStandardInputIsDevNullForTheChildren) {
  WriteManager(
      "trap 'exit 0' TERM\n"
      "echo \"QVSdkManager: input $(readlink /proc/$$/fd/0)\"\n"
      "echo 'QVSdkManager: HTTP service on port 18080'\n"
      "while :; do sleep 0.05; done\n");
  ASSERT_NO_FATAL_FAILURE(
      Launch({"--start-service"}, false, {"/bin/sh", "-c", "exec \"$@\" <&-", "sh"}));
  ASSERT_TRUE(run_->ReadUntil([&] { return run_->Shows("service on port"); })) << run_->Shown();
  EXPECT_TRUE(run_->Shows("QVSdkManager: input /dev/null\n")) << run_->Shown();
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

// An installation in Traditional Chinese says its login's outcome in its words, in UTF-8 or in
// the system's code page (936 or 950): the run reads them as it reads the Simplified and English
// ones, and says the user logged in.
TEST_F(RunProgramTest, ATraditionalInstallationsLoginIsReadAsLoggedIn) {
  WriteBank();
  const std::pair<const char*, const char*> lines[] = {
      {"UTF-8", "\xe7\x94\xa8\xe6\x88\xb6hsuser01\xe7\x99\xbb\xe9\x8c\x84\xe6\x88\x90\xe5\x8a\x9f"},
      {"code page 950", "\xa5\xce\xa4\xe1hsuser01\xb5\x6e\xbf\xfd\xa6\xa8\xa5\x5c"},
      {"code page 936", "\xd3\xc3\x91\xf4hsuser01\xb5\xc7\xe4\x9b\xb3\xc9\xb9\xa6"}};
  for (const auto& [name, line] : lines) {
    SCOPED_TRACE(name);
    WriteManager(std::string("trap 'exit 0' TERM\n"
                             "echo 'QVSdkManager: HTTP service on port 18080'\n"
                             "read name; read password\n"
                             "printf 'QVSdkManager: %s\\n' '") +
                 line + "'\nwhile :; do sleep 0.05; done\n");
    ASSERT_NO_FATAL_FAILURE(LaunchDemo());
    EXPECT_TRUE(run_->ReadUntil([&] { return run_->Shows("curl -s"); })) << run_->Shown();
    EXPECT_TRUE(run_->Shows("The account list of the logged-in user hsuser01:")) << run_->Shown();
    EXPECT_FALSE(run_->Shows("No user is logged in")) << run_->Shown();
    kill(-run_->Group(), SIGTERM);
    EXPECT_EQ(run_->Wait(), 0) << run_->Shown();
    AwaitBanksEnd();
  }
}

// An installation folder named by a symbolic link to a folder that does not exist yet: the check
// says so, rather than that the path kept changing, and makes nothing.
TEST_F(RunProgramTest, AnInstallationLinkToAMissingFolderIsSaid) {
  const std::string link = root_ + "/link";
  fs::create_symlink(root_ + "/missing", link);
  run_ = std::make_unique<RunProgram>();
  ASSERT_TRUE(run_->Start({QV_RUN_PROGRAM, "--check-free", "--install", link}, false));
  EXPECT_EQ(run_->Wait(), 1);
  EXPECT_TRUE(
      run_->Shows(link + " is a symbolic link to " + root_ + "/missing, which does not exist"))
      << run_->Shown();
  EXPECT_FALSE(run_->Shows("kept changing")) << run_->Shown();
  EXPECT_FALSE(fs::exists(root_ + "/missing"));
}

// The run command's script started with its standard streams closed (2>&-, <&-): the run and
// the programs it starts get /dev/null there, never a file the script opened (bash puts its
// script on the first free descriptor). The script runs from a build whose qvrun is a shell that
// says the streams it hands on with exec to the real one (its /proc is the user's, the run's
// root's alone), at the check and at the run; the manager says its own input.
TEST_F(RunProgramTest, StreamsClosedAtTheScriptsStartAreDevNull) {
  WriteManager(
      "trap 'exit 0' TERM\n"
      "echo \"QVSdkManager: input $(readlink /proc/$$/fd/0)\"\n"
      "echo 'QVSdkManager: HTTP service on port 18080'\n"
      "while :; do sleep 0.05; done\n");
  const fs::path build = root_ + "/build";
  fs::create_directories(build / "Bin");
  fs::create_symlink(fs::path(QV_RUN_PROGRAM).parent_path() / "qvreg", build / "Bin/qvreg");
  // The links are read by a child (no command substitution, whose pipe would take a closed
  // number): the shell itself opens nothing before its exec.
  std::ofstream(build / "Bin/qvrun") << "#!/bin/sh\n"
                                        "for fd in 0 2; do\n"
                                        "  printf 'qvrun starts with %s: ' $fd\n"
                                        "  readlink /proc/$$/fd/$fd || echo closed\n"
                                        "done\n"
                                        "exec '" QV_RUN_PROGRAM "' \"$@\"\n";
  fs::permissions(build / "Bin/qvrun", fs::perms::owner_all);
  const auto count = [&](const std::string& text) {
    size_t found = 0;
    for (size_t at = run_->Shown().find(text); at != std::string::npos;
         at = run_->Shown().find(text, at + 1)) {
      ++found;
    }
    return found;
  };
  for (const char* closing : {"2>&-", "<&- 2>&-"}) {
    SCOPED_TRACE(closing);
    run_ = std::make_unique<RunProgram>();
    ASSERT_TRUE(run_->Start({"/bin/sh", "-c", std::string("exec \"$@\" ") + closing, "sh",
                             "/bin/bash", QV_RUN_SCRIPT, build.string(), "--start-service"},
                            false,
                            {"QVSDK_INSTALLED=1", "QVSDK_INSTALL_DIR=" + root_ + "/install",
                             "QVSDK_HOST_LIST_URL=http://127.0.0.1:9/QVHOSTS2.TXT"}));
    ASSERT_TRUE(run_->ReadUntil([&] { return run_->Shows("service on port"); })) << run_->Shown();
    // The check's start and the run's.
    for (const char* stream : {"0", "2"}) {
      const std::string said = std::string("qvrun starts with ") + stream + ": ";
      EXPECT_EQ(count(said), 2U) << run_->Shown();
      EXPECT_EQ(count(said + "/dev/null\n"), 2U) << run_->Shown();
    }
    EXPECT_TRUE(run_->Shows("QVSdkManager: input /dev/null\n")) << run_->Shown();
    kill(-run_->Group(), SIGTERM);
    EXPECT_EQ(run_->Wait(), 0) << run_->Shown();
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
  EXPECT_TRUE(
      run_->Shows("The demo bank (qvhostsim) ended before its port to serve on, with status 2."))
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
  EXPECT_TRUE(run_->Shows("QVSdkManager runs already on " + root_ + "/install/:")) << run_->Shown();

  kill(-first->Group(), SIGTERM);
  EXPECT_EQ(first->Wait(), 0) << first->Shown();
  EXPECT_EQ(Check(), 0) << run_->Shown();

  // A manager started without a run marks the registry folder in use with a shared lock.
  SetEnvironment("QVSDK_REGISTRY_DIR", root_ + "/reg");
  const platform::UniqueFd manager_lock(open((root_ + "/reg").c_str(), O_RDONLY | O_CLOEXEC));
  ASSERT_EQ(flock(manager_lock.get(), LOCK_SH | LOCK_NB), 0);
  EXPECT_EQ(Check(), 1) << run_->Shown();
  EXPECT_TRUE(run_->Shows("QVSdkManager runs already on " + root_ + "/reg/:")) << run_->Shown();

  // And its installation: a run with another registry folder is refused too.
  SetEnvironment("QVSDK_REGISTRY_DIR", root_ + "/other-reg");
  const platform::UniqueFd installation_lock(
      open((root_ + "/install").c_str(), O_RDONLY | O_CLOEXEC));
  ASSERT_EQ(flock(installation_lock.get(), LOCK_SH | LOCK_NB), 0);
  EXPECT_EQ(Check(), 1) << run_->Shown();
  EXPECT_TRUE(run_->Shows("QVSdkManager runs already on " + root_ + "/install/:")) << run_->Shown();
}

// Two checks at once over an installation folder that does not exist yet, each with a registry
// folder of its own in a new parent: exactly one goes on; the other is refused and has made
// nothing, neither its registry folder nor its parent.
TEST_F(RunProgramTest, OfTwoRunsOnANewInstallationExactlyOneGoesOn) {
  const std::string install = root_ + "/new/install";
  const std::string guarded =
      "touch \"$QVSDK_REGISTRY_DIR/wrote\"; while [ ! -e \"$TMPDIR/go\" ]; do sleep 0.05; done";
  std::unique_ptr<RunProgram> runs[2];
  for (int i = 0; i < 2; ++i) {
    runs[i] = std::make_unique<RunProgram>();
    ASSERT_TRUE(runs[i]->Start(
        {QV_RUN_PROGRAM, "--check-free", "--install", install, "--", "/bin/sh", "-c", guarded},
        false, {"QVSDK_REGISTRY_DIR=" + root_ + "/reg" + std::to_string(i) + "/registry"}));
  }
  int statuses[2] = {-1, -1};
  for (const auto limit = Clock::now() + kLimit;
       statuses[0] == -1 && statuses[1] == -1 && Clock::now() < limit;) {
    for (int i = 0; i < 2; ++i) statuses[i] = runs[i]->Wait(10ms);
  }
  Touch("go");
  for (int i = 0; i < 2; ++i) {
    if (statuses[i] == -1) statuses[i] = runs[i]->Wait();
  }
  ASSERT_EQ(statuses[0] + statuses[1], 1) << runs[0]->Shown() << runs[1]->Shown();
  const int refused = statuses[0] == 1 ? 0 : 1;
  EXPECT_TRUE(runs[refused]->Shows("QVSdkManager runs already on " + install + "/:"))
      << runs[refused]->Shown();
  EXPECT_FALSE(fs::exists(root_ + "/reg" + std::to_string(refused)));
  EXPECT_TRUE(fs::exists(root_ + "/reg" + std::to_string(1 - refused) + "/registry/wrote"));
  EXPECT_TRUE(fs::is_directory(install));
}

// The run command's build step (tools/setup_and_run.sh, over stand-ins of the build and of
// install_and_run.sh that hands over to a copy of qvrun in the build): of two started together
// one builds and the other ends before it writes anything; the run's check takes the build's
// lock over, and while the run goes on no build of its folder starts, runs of it share it.
TEST_F(RunProgramTest, TheRunCommandBuildsNothingUnderARunOfItsBuild) {
  const std::string top = root_ + "/top";
  const std::string build = top + "/build/release";
  fs::create_directories(top + "/tools");
  fs::create_directories(build + "/Bin");
  for (const char* script : {"setup_and_run.sh", "standard_streams.sh", "typed_input.sh"}) {
    fs::copy_file(std::string(QV_TOOLS_DIR) + "/" + script, top + "/tools/" + script);
  }
  fs::copy_file(QV_RUN_PROGRAM, build + "/Bin/qvrun");
  const fs::path library = fs::path(QV_RUN_PROGRAM).parent_path() / "libQVPlatform.so";
  fs::create_symlink(fs::canonical(library), build + "/Bin/libQVPlatform.so");
  const std::pair<const char*, std::string> stand_ins[] = {
      {"install_deps.sh", "exit 0\n"},
      {"build_common.sh",
       "qv_build() { echo \"building $1\"; while [ ! -e \"$TMPDIR/built\" ]; do sleep 0.05; done; "
       "}\n"},
      {"install_and_run.sh",
       "exec \"$1/Bin/qvrun\" --check-free --install " + root_ +
           "/install -- /bin/sh -c 'echo running; while [ ! -e \"$TMPDIR/ended\" ]; do sleep "
           "0.05; done'\n"}};
  for (const auto& [name, body] : stand_ins) {
    const std::string path = top + "/tools/" + name;
    std::ofstream(path) << "#!/bin/bash\n" << body;
    fs::permissions(path, fs::perms::owner_all);
  }
  const auto start = [&] {
    auto run = std::make_unique<RunProgram>();
    EXPECT_TRUE(run->Start({"/bin/bash", top + "/tools/setup_and_run.sh"}, false));
    return run;
  };
  const std::string refused = "A run of the build in " + build + "/ goes on, or builds it";

  std::unique_ptr<RunProgram> runs[2] = {start(), start()};
  // The one that builds waits for its build's end; the other has ended.
  int ended = -1;
  for (const auto limit = Clock::now() + kLimit; ended == -1 && Clock::now() < limit;) {
    for (int i = 0; i < 2 && ended == -1; ++i) {
      if (runs[i]->Wait(10ms) != -1) ended = i;
    }
  }
  ASSERT_NE(ended, -1) << runs[0]->Shown() << runs[1]->Shown();
  EXPECT_TRUE(runs[ended]->Shows(refused)) << runs[ended]->Shown();
  EXPECT_FALSE(runs[ended]->Shows("building")) << runs[ended]->Shown();
  EXPECT_EQ(runs[ended]->Wait(), 1);
  RunProgram& going_on = *runs[1 - ended];
  ASSERT_TRUE(going_on.ReadUntil([&] { return going_on.Shows("building " + build); }))
      << going_on.Shown();
  Touch("built");
  ASSERT_TRUE(going_on.ReadUntil([&] { return going_on.Shows("running"); })) << going_on.Shown();

  // The run holds its build shared: another run of it may go on, a build may not.
  const platform::UniqueFd lock(open(build.c_str(), O_RDONLY | O_CLOEXEC));
  EXPECT_NE(flock(lock.get(), LOCK_EX | LOCK_NB), 0);
  EXPECT_EQ(flock(lock.get(), LOCK_SH | LOCK_NB), 0);
  flock(lock.get(), LOCK_UN);
  fs::remove(root_ + "/tmp/built");
  std::unique_ptr<RunProgram> later = start();
  EXPECT_EQ(later->Wait(), 1) << later->Shown();
  EXPECT_TRUE(later->Shows(refused)) << later->Shown();
  EXPECT_FALSE(later->Shows("building")) << later->Shown();

  Touch("ended");
  EXPECT_EQ(going_on.Wait(), 0) << going_on.Shown();
  EXPECT_EQ(flock(lock.get(), LOCK_EX | LOCK_NB), 0);
}

// A free port of the loopback interface (free when asked).
int FreePort() {
  const platform::UniqueFd probe(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (bind(probe.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      getsockname(probe.get(), reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    return 0;
  }
  return ntohs(address.sin_port);
}

// The demo's check: once the answer came, the manager's end is bounded as on every road; one
// that does not end is said after a while and killed at its bound, and the check fails.
TEST_F(RunProgramTest, TheDemoChecksManagerThatDoesNotEndIsKilledAtItsBound) {
  ASSERT_NO_FATAL_FAILURE(ShortestEndBound());
  const int port = FreePort();
  ASSERT_NE(port, 0);
  SetEnvironment("QV_TEST_PORT", std::to_string(port));
  SetEnvironment("QVSDK_DEMO_CHECK", "1");
  WriteManager(
      "use IO::Socket::INET;\n"
      "$| = 1;\n"
      "$SIG{TERM} = sub { print \"QVSdkManager: ending, slowly\\n\" };\n"
      "my $server = IO::Socket::INET->new(LocalAddr => '127.0.0.1', LocalPort => "
      "$ENV{QV_TEST_PORT}, Listen => 5, ReuseAddr => 1) or die \"no port: $!\";\n"
      "print \"QVSdkManager: HTTP service on port $ENV{QV_TEST_PORT}\\n\";\n"
      "while (1) {\n"
      "  my $client = $server->accept or next;\n"
      "  while (my $line = <$client>) { last if $line =~ /^\\r?$/; }\n"
      "  my $body = '<RESPONSE><INFO><RETCOD>0</RETCOD></INFO><DETAIL><RECORD><ACCNBR>1'"
      " . '</ACCNBR></RECORD></DETAIL></RESPONSE>';\n"
      "  print $client \"HTTP/1.1 200 OK\\r\\nContent-Length: \" . length($body) ."
      " \"\\r\\nConnection: close\\r\\n\\r\\n$body\";\n"
      "  close $client;\n"
      "}\n",
      kPerl);
  ASSERT_NO_FATAL_FAILURE(Launch({"--start-service"}, false, {}, {"--port", std::to_string(port)}));
  EXPECT_EQ(run_->Wait(), 1) << run_->Shown();
  EXPECT_TRUE(run_->Shows("<ACCNBR>1</ACCNBR>")) << run_->Shown();
  EXPECT_TRUE(run_->Shows("Waiting for QVSdkManager to end")) << run_->Shown();
  EXPECT_TRUE(run_->Shows("QVSdkManager did not end within 15 s of its stop: the run kills it."))
      << run_->Shown();
  EXPECT_TRUE(run_->Shows("QVSdkManager exited with status 137")) << run_->Shown();
}

// A run that failed (its manager's service did not start) ends with 1 whatever stop comes while
// it ends: here a Ctrl-C during the manager's end, which the manager takes as "end at once" and
// after which it ends with 0.
TEST_F(RunProgramTest, AFailureStaysAFailureWhateverStopComesDuringItsEnd) {
  WriteManager(
      "$| = 1;\n"
      "$SIG{INT} = sub { print \"QVSdkManager: ended at once\\n\"; exit 0 };\n"
      "$SIG{TERM} = sub { print \"QVSdkManager: ending\\n\"; sleep 1 while 1 };\n"
      "print \"QVSdkManager: the request service did not start\\n\";\n"
      "sleep 1 while 1;\n",
      kPerl);
  ASSERT_NO_FATAL_FAILURE(Launch({"--start-service"}));
  ASSERT_TRUE(run_->ReadUntil([&] { return run_->Shows("QVSdkManager: ending"); }))
      << run_->Shown();
  kill(-run_->Group(), SIGINT);
  EXPECT_EQ(run_->Wait(), 1) << run_->Shown();
  EXPECT_TRUE(run_->Shows("QVSdkManager: ended at once")) << run_->Shown();
}

// A manager that does not end after its stop (it hangs) is waited for within its end bound and
// a margin, which the run says, then killed with a word.
TEST_F(RunProgramTest, AManagerThatDoesNotEndIsKilledAfterItsBound) {
  ASSERT_NO_FATAL_FAILURE(ShortestEndBound());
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
