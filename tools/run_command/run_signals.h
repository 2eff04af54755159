// The run's stop signals and its children's ends, read as events: SIGINT, SIGTERM, SIGHUP and
// SIGCHLD (and Ctrl-Z's SIGTSTP, Ctrl-\'s SIGQUIT and SIGCONT, by which the run gives its
// terminal back and takes it again) are blocked from the program's first moment and read through a
// signalfd in the run's one poll loop, so that no signal is lost between two looks and none
// interrupts a call half-way. SIGPIPE is ignored: a terminal or reader that went away is a failed
// write, not the run's end.
//
// The end of the run's parent comes as a signal too (WatchParentsEnd): the shell that waits for
// the run may have gone, and the terminal with it, which the run's hold looks at at once.
//
// A stop signal ignored when the run starts is the caller's choice (nohup's SIGHUP, a background
// job's SIGINT): it stays ignored, as a shell keeps it, for the run and for its children.
//
// Children must not inherit the rest: the run starts them with every other disposition at its
// default and nothing blocked (supervised_child.h).
//
// Threads: the program's one thread.
#pragma once

#include <signal.h>

#include <vector>

#include "qvplatform/unique_fd.h"

class RunSignals {
 public:
  RunSignals();
  RunSignals(const RunSignals&) = delete;
  RunSignals& operator=(const RunSignals&) = delete;

  // The descriptor to poll for readability.
  int fd() const { return fd_.get(); }
  // The signals that arrived since the last call, in their order; empty when none.
  std::vector<int> Take();
  // The stop signals that were ignored when the run started: never read, kept ignored.
  const std::vector<int>& ignored_at_start() const { return ignored_at_start_; }
  // Asks for kParentEndSignal once the process's parent has gone; whether it is watched (a
  // process whose parent has gone already is not).
  bool WatchParentsEnd();

  // The stop signal the run itself sends its children (its own stop request, a parent's death):
  // SIGTERM, or the first of SIGHUP and SIGINT where SIGTERM stays ignored; SIGKILL when all are.
  int ChildStopSignal() const;

  // Stops the process as SIGTSTP does by default (Ctrl-Z); returns once it is continued.
  void StopAsAsked();
  // Ends the process as SIGQUIT does by default (Ctrl-\ on the terminal).
  [[noreturn]] void QuitAsAsked();

  // Gives the process back the signal mask and SIGPIPE's disposition it started with, before it
  // ends or execs another program: a stop signal that came meanwhile then takes its default
  // course and ends the process.
  void Restore();

 private:
  platform::UniqueFd fd_;
  std::vector<int> ignored_at_start_;
  sigset_t mask_at_start_{};
  struct sigaction pipe_at_start_ {};
};

// The signal that says the run's parent has gone (it means nothing else to the run).
inline constexpr int kParentEndSignal = SIGURG;

// Whether the signal asks the run to stop.
bool IsStopSignal(int signal_number);
