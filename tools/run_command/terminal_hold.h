// The run's hold on its terminal, from its first moment to its end (a secret may be typed there: a
// typed login, or a password typed early where no prompt asks). While held,
// the terminal neither echoes nor gathers lines: the run reads each key as it comes (non-canonical
// input), hands the prompt's keys to the typed login and discards the others, so that nothing
// typed is shown in clear by the terminal or left in its line buffer for the shell, however the
// run ends: a SIGKILL leaves at most the keys of its last moment. Ctrl-C, Ctrl-Z and Ctrl-\ stay
// signals.
//
// The hold is taken only on the run's own terminal (its session's controlling terminal) while the
// run is its foreground job (one in the background takes it once brought to the foreground), and
// what the terminal held unread then is discarded. A terminal that is only the run's input (a run
// started with setsid from a shell) is never taken, read or flushed: it is the shell's.
// It is given back with the modes exactly as they were, what was typed and not read discarded
// first: at the run's end, once its last child has gone, and before the run stops for Ctrl-Z
// (the shell finds the terminal as it gave it; the run takes it again once continued). A run that
// stops being the foreground job while it goes on (a script started it in its own job and ended,
// and the shell took the terminal back) gives the modes back as soon as it sees it, at the loop's
// next turn, and takes the terminal again once brought back. In the background the modes are
// given back with SIGTTOU blocked (the kernel would otherwise stop the run for the write), and only
// while they are still the hold's: modes the shell set meanwhile are its own, and stay; the keys
// typed are the shell's then, and stay too. A shell quicker than the run (bash takes the modes a
// job leaves as its own at once, and sets them again after each command line) may set the hold's
// modes again later: while the run goes on in the background, and at its end, such modes are
// mended (MendModesLeft).
//
// Threads: the program's one thread.
#pragma once

#include <termios.h>

#include <chrono>
#include <optional>
#include <string>

#include "tools/run_command/typed_login.h"

class TerminalHold {
 public:
  explicit TerminalHold(int terminal) : terminal_(terminal) {}
  ~TerminalHold() {
    Release();
    MendModesLeft();
  }
  TerminalHold(const TerminalHold&) = delete;
  TerminalHold& operator=(const TerminalHold&) = delete;

  // Whether the terminal is the process's own: its session's controlling terminal.
  static bool IsOwnTerminal(int terminal);

  // Takes the terminal when it is the run's own and the run is its foreground job; whether held.
  bool Take();
  bool held() const { return saved_.has_value(); }
  // The terminal to poll while held.
  int fd() const { return terminal_; }

  // The keys that came (the terminal polled readable; hung_up: its poll said it hung up), none
  // when a Ctrl-C or Ctrl-Z flushed them meanwhile; the caller wipes them. A terminal that hung
  // up is gone.
  std::string Read(bool hung_up);
  // Whether the terminal went (it hung up): it is never taken again.
  bool gone() const { return gone_; }

  // The editing keys of the terminal as the hold found it.
  LineKeys keys() const;

  // Discards what was typed and not read, then gives the modes back as they were; in the
  // background, gives them back only. Nothing when not held.
  void Release();
  // Gives the terminal back when the run is no longer its foreground job; whether it did.
  bool LeftForeground();
  // In the background, after the terminal was given back there: modes that are exactly the hold's
  // (a shell took them for its own) become those the hold found again.
  void MendModesLeft();
  // Gives the terminal back now, the run's job ending (its parent, a script, has gone): the shell
  // takes the terminal back in a moment, with the modes it finds. Take takes it again only once
  // the run is still the foreground job after a while.
  void GiveBackAsTheJobEnds();
  // What was typed on the terminal and not read, discarded when this process is the foreground
  // job of its own terminal (in the background, or on another session's terminal, the typing is
  // another job's): every end of the run, held or not,
  // leaves nothing for the shell to show at its prompt or run as a command.
  static void DiscardTyped(int terminal);

  // The run was continued after a stop it did not ask for (SIGSTOP): the shell may have set its
  // own modes meanwhile. In the foreground the hold's modes are set again, what waits unread
  // discarded; in the background the terminal is given back (Release), and Take takes it again
  // once the run is brought to the foreground.
  void Continued();

 private:
  int terminal_;
  // Sets the modes the hold found from the background: SIGTTOU blocked, and only while the modes
  // are still the hold's.
  void GiveBackFromBackground();

  std::optional<termios> saved_;
  std::chrono::steady_clock::time_point no_take_before_;
  // The modes given back while the run went on out of the foreground, for MendModesLeft.
  std::optional<termios> given_back_;
  termios held_modes_{};
  LineKeys keys_;
  bool gone_ = false;
};
