// Starting other programs: the one place of the system that makes a process. A program is always
// an argument vector whose first item is the program's path, started without a shell and without
// a search of PATH, so that no text in the arguments (a file name, a host, a bank's text) can
// change what runs.
//
// Three forms:
// - SpawnDetached: started and not waited for; its end is collected in the background, so that
//   it leaves no zombie.
// - RunAndWait: started with /dev/null as standard input, standard output and standard error on
//   one pipe, in a process group of its own; its output is read until every writer has closed the
//   pipe, then its end is collected. Bounded: past the time limit, past the output limit or when
//   `cancel` answers true, the whole group is killed; a process that left the group and still
//   holds the pipe is waited for at most kRunGraceMs more. So a run always ends.
// - OpenWithDesktop: a document or web address handed to the desktop's opener (xdg-open) as its
//   one argument, detached, in a session of its own without the caller's terminal; what it writes
//   is handed back to the caller, never to the caller's terminal. This is the process's one way of
//   opening a document: a test installs its own DesktopOpener here to see what would be opened.
//
// Threads: any thread; calls share nothing. A RunAndWait blocks its caller.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "qvplatform/api.h"

namespace platform {

// Starts the program (a path) with the arguments (argv[0] included), the caller's environment and
// standard streams. False when either is empty or the program cannot be started.
QVP_API bool SpawnDetached(const std::string& program, const std::vector<std::string>& arguments);

inline constexpr std::chrono::milliseconds kDefaultRunTimeLimit = std::chrono::minutes(10);
inline constexpr size_t kDefaultRunOutputLimit = 16u << 20;
// How long a killed run still reads from a pipe that a process outside its group holds open.
inline constexpr int kRunGraceMs = 1000;

struct RunOptions {
  // The longest the program may run before its group is killed.
  std::chrono::milliseconds time_limit = kDefaultRunTimeLimit;
  // The most output bytes kept; the group is killed when more arrive, and the rest is dropped.
  size_t output_limit = kDefaultRunOutputLimit;
  // Asked about every 100 ms while the program runs; true kills its group.
  std::function<bool()> cancel;
  // The child's environment is the caller's less the variables named here...
  std::vector<std::string> unset_environment;
  // ...with these "NAME=value" entries added (replacing a variable of the same name).
  std::vector<std::string> set_environment;
};

struct RunResult {
  bool started = false;     // the program could be started
  int exit_code = -1;       // its exit status; -1 when it did not end normally or did not start
  bool timed_out = false;   // killed at the time limit
  bool output_cut = false;  // killed at the output limit; the output holds the limit's bytes
  bool cancelled = false;   // killed because `cancel` answered true
};

// Runs the program, which must be an absolute path, with the arguments (argv[0] included) and
// appends what it writes to `output`. Not started (nothing appended) for an empty argument
// vector, a relative path, or a failure of the pipe or the start.
QVP_API RunResult RunAndWait(const std::string& program, const std::vector<std::string>& arguments,
                             std::string& output, const RunOptions& options = {});

// The end of an opening that was still undecided when the call returned (the desktop's opener
// still ran): called once, on a thread of its own, with whether the opener succeeded and what it
// wrote until then. A failure comes however long the opener took; the caller says it then.
using OpenerEnd = std::function<void(bool opened, const std::string& said)>;

// Opens documents and web addresses for the user.
class DesktopOpener {
 public:
  virtual ~DesktopOpener() = default;
  // Starts opening the target and returns without waiting for the program that shows it; false
  // when it could not be opened.
  virtual bool Open(const std::string& target) = 0;
  // Open, with `said` taking what the opener wrote meanwhile or why it started nothing; by default
  // Open, saying nothing.
  virtual bool OpenTelling(const std::string& target, std::string& said) {
    static_cast<void>(said);
    return Open(target);
  }
  // OpenTelling; when it returns true with the opening still undecided, `ended` (when set) is
  // called once the opening has its outcome. By default OpenTelling, whose answer is final.
  virtual bool OpenWatching(const std::string& target, std::string& said, OpenerEnd ended) {
    static_cast<void>(ended);
    return OpenTelling(target, said);
  }
};

// Installs opener (not owned; null restores the built-in one) and returns the one it replaces.
QVP_API DesktopOpener* InstallDesktopOpener(DesktopOpener* opener);

// How long the built-in opener waits for the desktop's opener to fail before it counts the
// target as opening (the desktop's opener ends at once when it finds nothing to open with).
inline constexpr std::chrono::milliseconds kOpenerFailureWait{700};

// Hands the target to the installed opener, by default the first desktop opener found
// (/usr/bin/xdg-open, /bin/xdg-open). An empty target, or one beginning with "-" (the opener
// would read it as an option), is refused with false and nothing runs. The built-in opener gives
// false when no desktop opener is installed or cannot be started, when a file (a target without
// "://") would be opened by no graphical program (no default application for its type, or one
// that runs in a terminal: nothing is started then), and when the opener ends with a failure
// within kOpenerFailureWait (no program for the target's kind, a missing file); one still running
// then is left to run, detached, and watched to its end, which `ended` (when given) hears. `said`
// (when given) takes what the opener wrote within that wait, or why nothing was started.
QVP_API bool OpenWithDesktop(const std::string& target);
QVP_API bool OpenWithDesktop(const std::string& target, std::string& said);
QVP_API bool OpenWithDesktop(const std::string& target, std::string& said, OpenerEnd ended);

// The built-in opener's start of the opener program given (a path), without the check of the
// program a file opens with: false for a refused target, a program that cannot be started or one
// that ends with a failure within kOpenerFailureWait. The program runs in a session of its own
// (no controlling terminal, so it cannot take the caller's), reads nothing, and writes into an
// unnamed file of the user's temporary folder, of which `said` (when given) takes what was
// written within the wait, at most kOpenerSaidLimit bytes. When it still runs after the wait, a
// thread of its own waits for its end and calls `ended` (when set): opened when it exited with 0,
// with what it had written by then. A program killed by a signal (the session's end) counts as
// opened: it failed at nothing the user asked.
inline constexpr size_t kOpenerSaidLimit = 16u << 10;
QVP_API bool OpenWithProgram(const std::string& opener, const std::string& target,
                             std::string* said = nullptr, OpenerEnd ended = {});

}  // namespace platform
