// The program's stop signals: SIGINT (Ctrl-C), SIGTERM (a desktop's logout, a supervisor) and
// SIGHUP (the terminal it was started from closes). The first asks for the program's end, the
// users logged out within the end's bound; a second one while that end is under way ends the
// process at once, as a daemon does.
//
// One request to stop often arrives as several signals: a supervisor signals the whole process
// group, and the run command in that group passes its own signal on as well; a terminal's Ctrl-C
// or hang-up reaches every process of its foreground group. Signals that come within
// kSameStopRequest of the first belong to that first request and are not counted as a second.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

inline constexpr std::chrono::nanoseconds kSameStopRequest = std::chrono::seconds(1);

enum class StopSignalKind {
  kFirst,        // asks for the end
  kSameRequest,  // part of the first request: nothing more to do
  kSecond,       // the operator insists: end at once
};

// StopSignalCounter: tells each stop signal's kind from its arrival time (a monotonic clock's
// nanoseconds). Lock-free, so that a signal handler may call it.
class StopSignalCounter {
 public:
  StopSignalKind Count(int64_t now_ns);

 private:
  std::atomic<int64_t> first_ns_{-1};  // -1: no stop signal yet
};

// Installs the handlers of SIGINT, SIGTERM and SIGHUP (and ignores SIGPIPE); one of them that was
// ignored when the program started stays ignored (nohup's SIGHUP, a background job's SIGINT). The
// first stop
// signal sets *stop, which must outlive the process; a second ends the process with 128 + its
// number after a line on standard error. The program calls it first in main: a stop while the
// toolkit and the modules start is then kept for its loops rather than lost or fatal.
void InstallStopSignals(std::atomic<bool>* stop);
