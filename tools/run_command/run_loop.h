// What a step of the run (the demonstration's, demonstration.h) asks of the run that takes it:
// its one loop, which goes on while the step waits (stop signals, the children's ends, the
// manager's output, the operator's typing), its words, and its manager. The run's supervisor
// (run_supervisor.h) is the one implementation; a step decides only what it waits for and says.
//
// Threads: the program's one thread.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tools/run_command/supervised_child.h"

class RunLoop {
 public:
  using Clock = std::chrono::steady_clock;
  enum class Outcome { kDone, kStopped, kEnded, kTimedOut };
  // What a wait was for, as its failure names it.
  struct Awaited {
    std::string ended_before;  // "its port to serve on"
    std::string missing;       // "port to serve on"
  };

  // Turns the loop until done holds, a stop came, the child ended or the limit passed.
  virtual Outcome WaitFor(const std::function<bool()>& done, const WatchedChild& child,
                          std::optional<Clock::duration> limit) = 0;
  // One turn of the loop that does not wait.
  virtual void Turn() = 0;
  // Says a wait that failed: "<program> ended before <ended_before>, with status N." or "... did
  // not get ready: no <missing> within N s", then the report of why.
  virtual void SayWaitFailed(Outcome outcome, const WatchedChild& child, const Awaited& what,
                             Clock::duration limit) = 0;
  // Whether the run is ending: a stop signal came or the demo bank ended.
  virtual bool Stopping() const = 0;

  virtual void Say(const std::string& line) = 0;
  virtual void SayError(const std::string& line) = 0;

  virtual const WatchedChild& manager() const = 0;
  // Asks the manager to end and waits for its end within its own bound (killed past it, said).
  virtual void StopManager() = 0;

  // The stop signals the run's caller ignores, which the children keep ignored.
  virtual const std::vector<int>& ignored_signals() const = 0;

 protected:
  ~RunLoop() = default;
};
