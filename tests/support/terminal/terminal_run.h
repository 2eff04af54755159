// A program on a new pseudo-terminal, which is its controlling terminal (or, without one, with
// its output gathered from a pipe and its input empty), in a session of its own: what the
// terminal shows is gathered, and keys are typed into it. The program starts as a login shell
// starts it: stop signals at their defaults, none blocked.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

class TerminalRun {
 public:
  TerminalRun() = default;
  // A program still running gets its own stop first (SIGTERM, which also lets it stop what it
  // started in sessions of their own), then its group SIGKILL after 30 s.
  ~TerminalRun();
  TerminalRun(const TerminalRun&) = delete;
  TerminalRun& operator=(const TerminalRun&) = delete;

  // Starts the program (arguments[0], a path) with the environment given (whole "NAME=value"
  // texts). typed_ahead: keys typed on the terminal before the program starts, as an operator
  // types ahead while the shell starts it.
  bool Start(const std::vector<std::string>& arguments, const std::vector<std::string>& env,
             bool on_terminal = true, const std::string& typed_ahead = {});

  // Gathers what the terminal shows until `done` holds, the program ended or the limit passed;
  // whether `done` holds.
  bool ReadUntil(const std::function<bool()>& done, std::chrono::milliseconds limit);
  bool Shows(const std::string& text) const { return shown_.find(text) != std::string::npos; }
  const std::string& Shown() const { return shown_; }

  // What the terminal showed and the processes the program still runs (pid, state, what it
  // waits in, its name), for a failure that says the run did not end.
  std::string ShownAndLeft() const;

  // Types the character into the terminal.
  bool Type(char character);

  // Closes the terminal, as its window closing does: the terminal hangs up.
  void CloseTerminal();

  // The terminal's own side, which this process keeps open as a shell does (-1 without one).
  int Terminal() const { return terminal_; }
  // The terminal's modes when the program started.
  const termios& ModesAtStart() const { return modes_at_start_; }
  // Whether the terminal's modes now are those it had when the program started; the first that
  // differs in why.
  bool ModesAsAtStart(std::string& why) const;
  // What a shell would read from the terminal now: every byte of its input, a line or not
  // (read without waiting, the terminal's modes left as they were).
  std::string LeftForTheShell() const;

  // The program's process group (its session's and its own number).
  pid_t Group() const { return pid_; }

  // Waits for the program's end, reading the terminal meanwhile; its wait status, or -1 when it
  // did not end within the limit.
  int Wait(std::chrono::milliseconds limit);

 private:
  bool Running();
  bool ReadSome(std::chrono::milliseconds timeout);

  pid_t pid_ = -1;
  int master_ = -1;
  int terminal_ = -1;
  termios modes_at_start_{};
  bool ended_ = false;
  int status_ = 0;
  std::string shown_;
};

// The first line of a file; empty when it cannot be read.
std::string FirstLineOf(const std::string& file);

// A process's parent (its /proc stat's field after the state), 0 when it is gone.
pid_t ParentOf(pid_t pid);

// The environment of this process, as whole "NAME=value" texts, less the variables named.
std::vector<std::string> EnvironmentWithout(const std::vector<std::string>& dropped);
