// Starting and watching the run's two children, the demo bank and the manager, with the system's
// own means: fork and exec of an argument vector (no shell, no search of PATH), waitpid for their
// ends. A child starts as a login shell would start it: every signal at its default disposition
// and none blocked, whatever the run itself blocks or ignores, so that a stop signal reaches it
// from its first instruction (the manager catches its own from there), and with descriptors 0-2
// only: what the run was handed by its caller (an operator's `exec 9<file`) or opened for itself
// is none of a child's business.
//
// Threads: the program's one thread.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

enum class ChildGroup {
  kOwn,      // a process group of its own in the run's session: the terminal's signals reach the
             // run alone, which passes a stop on once
  kSession,  // a session of its own, without the run's terminal
};

struct ChildStart {
  std::vector<std::string> arguments;  // [0] is the program's path
  ChildGroup group = ChildGroup::kOwn;
  // The child's standard streams: a descriptor, or -1 for the run's own.
  int input = -1;
  int output = -1;
  int error = -1;
  // Sent to the child when the run ends, however it ended (a SIGKILL of the run's group): the
  // child then ends as that signal asks, nothing left behind. 0: none.
  int parent_death_signal = 0;
  // Signals that stay ignored in the child, as the caller of the run chose; every other one is
  // at its default.
  std::vector<int> kept_ignored;
};

// Starts the child; its pid, or -1 with the reason in error (the program could not be run).
pid_t StartChild(const ChildStart& start, std::string& error);

// The status a shell gives a process's wait status: its exit code, or 128 + the signal that ended
// it.
int ShellStatusOf(int wait_status);

// A child of the run and, once it ended and was reaped, its shell status.
class WatchedChild {
 public:
  WatchedChild() = default;
  explicit WatchedChild(pid_t pid) : pid_(pid) {}

  pid_t pid() const { return pid_; }
  bool started() const { return pid_ > 0; }
  bool running() const { return started() && !status_; }
  const std::optional<int>& status() const { return status_; }

  // Reaps the child when it has ended (a SIGCHLD came); whether it ended by now.
  bool Reap();
  // Sends the signal while the child runs.
  void Signal(int signal_number) const;

 private:
  pid_t pid_ = -1;
  std::optional<int> status_;
};
