/*
 * Turns SIGINT, SIGTERM and SIGHUP into a flag for the program's loops or, on insistence, into an
 * immediate exit. The handler has the shared counter compare the signal's time with the first
 * one's, and acts on the answer. It reaches the flag through a global pointer, since a handler is
 * passed no context of its own.
 */
#include "manager/app/stop_signals.h"

#include <signal.h>
#include <time.h>
#include <unistd.h>

static_assert(std::atomic<int64_t>::is_always_lock_free, "the counter runs in signal handlers");

StopSignalKind StopSignalCounter::Count(int64_t now_ns) {
  int64_t first = -1;
  // A failed exchange loads the stored time into first, so the subtraction below uses it: signals
  // at 5.0, 5.4 and 6.0 s give kFirst, kSameRequest and kSecond.
  if (first_ns_.compare_exchange_strong(first, now_ns)) return StopSignalKind::kFirst;
  return now_ns - first < kSameStopRequest.count() ? StopSignalKind::kSameRequest
                                                   : StopSignalKind::kSecond;
}

namespace {

StopSignalCounter g_counter;
std::atomic<std::atomic<bool>*> g_stop{nullptr};

int64_t MonotonicNanoseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

void OnStopSignal(int signal_number) {
  switch (g_counter.Count(MonotonicNanoseconds())) {
    case StopSignalKind::kFirst:
      if (std::atomic<bool>* stop = g_stop.load()) stop->store(true);
      return;
    case StopSignalKind::kSameRequest:
      return;
    case StopSignalKind::kSecond: {
      static constexpr char kText[] =
          "QVSdkManager: a second stop signal ends the program at once\n";
      [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, kText, sizeof kText - 1);
      // _exit runs no atexit handlers or destructors, which a signal handler must not do; SIGINT
      // (2) gives 130.
      _exit(128 + signal_number);
    }
  }
}

}  // namespace

void InstallStopSignals(std::atomic<bool>* stop) {
  // Set before the handlers are installed, so that the first signal already finds its flag.
  g_stop.store(stop);
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  for (const int number : {SIGINT, SIGTERM, SIGHUP}) {
    // A stop signal ignored at the start is the caller's choice (nohup's SIGHUP, a background
    // job's SIGINT): it stays ignored, as a shell keeps it.
    struct sigaction current {};
    if (sigaction(number, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) continue;
    sigaction(number, &action, nullptr);
  }
  signal(SIGPIPE, SIG_IGN);
}
