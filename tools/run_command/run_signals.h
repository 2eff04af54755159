// The run's stop signals and its children's ends, read as events: SIGINT, SIGTERM, SIGHUP and
// SIGCHLD are blocked from the program's first moment and read through a signalfd in the run's
// one poll loop, so that no signal is lost between two looks and none interrupts a call half-way.
// SIGPIPE is ignored: a terminal or reader that went away is a failed write, not the run's end.
//
// Children must not inherit any of this: the run starts them with every disposition at its
// default and nothing blocked (supervised_child.h).
//
// Threads: the program's one thread.
#pragma once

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

 private:
  platform::UniqueFd fd_;
};

// Whether the signal asks the run to stop.
bool IsStopSignal(int signal_number);
