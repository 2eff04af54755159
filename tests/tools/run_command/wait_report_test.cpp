// A failed wait's report gathers the manager's stacks within the run's loop: the loop is asked to
// turn while the debugger runs, a stop ends the debugger at once, and the manager is not left
// stopped by a debugger cut short in its attach.
#include "tools/run_command/wait_report.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "terminal/terminal_run.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The state letter of /proc/<pid>/stat ('T' stopped), '?' when it is gone.
char StateOf(pid_t pid) {
  const std::string stat = FirstLineOf("/proc/" + std::to_string(pid) + "/stat");
  const size_t end_of_name = stat.rfind(") ");
  return end_of_name == std::string::npos ? '?' : stat[end_of_name + 2];
}

TEST(WaitReportTest, AStopEndsTheStacksAtOnceAndLeavesTheManagerRunning) {
  char folder[] = "/tmp/qvrun-report.XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  // A debugger that stops the process it attaches to, as an attach does, and never ends.
  const std::string debugger = std::string(folder) + "/gdb";
  std::ofstream(debugger) << "#!/bin/sh\nkill -STOP \"$2\"\nexec sleep 600\n";
  fs::permissions(debugger, fs::perms::owner_all);
  const pid_t manager = fork();
  ASSERT_GE(manager, 0);
  if (manager == 0) {
    execl("/bin/sleep", "sleep", "600", static_cast<char*>(nullptr));
    _exit(127);
  }

  int turns = 0;
  ManagerOutput output;
  output.Feed("QVSdkManager: the last line\n");
  const std::string report = ReportWhy(
      output, std::string(folder) + "/", manager,
      [&] {
        ++turns;
        // The stop comes once the debugger has the manager stopped.
        return StateOf(manager) == 'T';
      },
      debugger);
  EXPECT_GE(turns, 1);
  EXPECT_NE(report.find("--- the manager's last output:\nQVSdkManager: the last line\n"),
            std::string::npos)
      << report;
  EXPECT_NE(report.find("--- the manager's threads"), std::string::npos) << report;
  EXPECT_NE(report.find("--- the manager's stacks:\n  (given up: the run stops)\n"),
            std::string::npos)
      << report;
  // Continued: not stopped, however long the look takes on a busy machine.
  const auto limit = std::chrono::steady_clock::now() + 30s;
  while (StateOf(manager) == 'T' && std::chrono::steady_clock::now() < limit) {
    std::this_thread::sleep_for(10ms);
  }
  EXPECT_NE(StateOf(manager), 'T');
  kill(manager, SIGKILL);
  waitpid(manager, nullptr, 0);
  fs::remove_all(folder);
}

}  // namespace
