// The run's signals as the caller left them: a stop signal ignored at the start stays ignored and
// is never read, and a stop that came while the check held its signals ends the process once it
// gives them back (the shell waiting for it then stops too). Each case runs in a child process,
// whose signals it may change.
#include "tools/run_command/run_signals.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace {

// Runs the case in a child, its stop signals at their defaults whatever this program was started
// with (a job a script put in the background has SIGINT and SIGQUIT ignored); its wait status.
// The case's exit code names the first check that failed (0: all held).
int InChild(const std::function<int()>& run_case) {
  const pid_t child = fork();
  if (child == 0) {
    for (const int number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) signal(number, SIG_DFL);
    _exit(run_case());
  }
  int status = 0;
  waitpid(child, &status, 0);
  return status;
}

TEST(RunSignalsTest, AStopIgnoredAtTheStartStaysIgnored) {
  const int status = InChild([] {
    signal(SIGHUP, SIG_IGN);
    RunSignals signals;
    if (signals.ignored_at_start() != std::vector<int>{SIGHUP}) return 1;
    if (signals.ChildStopSignal() != SIGTERM) return 2;
    raise(SIGHUP);
    raise(SIGINT);
    if (signals.Take() != std::vector<int>{SIGINT}) return 3;
    signal(SIGTERM, SIG_IGN);
    RunSignals without_term;
    if (without_term.ChildStopSignal() != SIGINT) return 4;
    return 0;
  });
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST(RunSignalsTest, AStopThatCameMeanwhileEndsTheProcessOnceGivenBack) {
  const int status = InChild([] {
    RunSignals signals;
    raise(SIGINT);
    signals.Restore();
    return 1;  // not reached: the SIGINT ends the process
  });
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << status;
}

}  // namespace
