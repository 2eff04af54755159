// The kinds of the program's stop signals by their arrival: the first asks for the end, those
// within a second of it belong to the same request (a process group's signal and the run
// command's passing it on), a later one is the operator's second.
#include "manager/app/stop_signals.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

namespace {

constexpr int64_t kMs = 1'000'000;

struct SignalCase {
  const char* name;
  std::vector<int64_t> arrivals_ms;
  std::vector<StopSignalKind> kinds;
};

TEST(StopSignalCounterTest, TellsTheSameRequestFromASecondOne) {
  using enum StopSignalKind;
  const SignalCase cases[] = {
      {"one signal", {5'000}, {kFirst}},
      {"the group's and the run command's", {5'000, 5'003}, {kFirst, kSameRequest}},
      {"a burst within the second", {5'000, 5'400, 5'999}, {kFirst, kSameRequest, kSameRequest}},
      {"the second a second later", {5'000, 6'000}, {kFirst, kSecond}},
      {"a burst, then the operator's second",
       {5'000, 5'010, 7'500},
       {kFirst, kSameRequest, kSecond}},
      {"the clock's first instant", {0, 999, 1'000}, {kFirst, kSameRequest, kSecond}},
  };
  for (const SignalCase& signal_case : cases) {
    SCOPED_TRACE(signal_case.name);
    StopSignalCounter counter;
    for (size_t i = 0; i < signal_case.arrivals_ms.size(); ++i) {
      EXPECT_EQ(counter.Count(signal_case.arrivals_ms[i] * kMs), signal_case.kinds[i])
          << "signal " << i;
    }
  }
}

// A stop signal ignored when the program starts (nohup's SIGHUP) stays ignored; the others are
// caught. In a child process, whose handlers the test may change.
TEST(InstallStopSignalsTest, KeepsASignalIgnoredAtTheStartIgnored) {
  const pid_t child = fork();
  if (child == 0) {
    signal(SIGHUP, SIG_IGN);
    static std::atomic<bool> stop{false};
    InstallStopSignals(&stop);
    struct sigaction hup {
    }, term{};
    sigaction(SIGHUP, nullptr, &hup);
    sigaction(SIGTERM, nullptr, &term);
    if (hup.sa_handler != SIG_IGN) _exit(1);
    if (term.sa_handler == SIG_IGN || term.sa_handler == SIG_DFL) _exit(2);
    raise(SIGHUP);
    _exit(stop.load() ? 3 : 0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

}  // namespace
