// The run's hold on its terminal (a secret may be typed there: a typed login, or a password typed
// early where no prompt asks). While held, the terminal neither echoes nor gathers lines: the run
// reads each key as it comes (non-canonical input), hands the prompt's keys to the typed login and
// discards the others, so that nothing typed is shown in clear by the terminal or left in its line
// buffer for the shell. Ctrl-C, Ctrl-Z and Ctrl-\ stay signals.
//
// Where a hold may be taken (CanHold): on the run's own terminal (its session's controlling
// terminal), and only by a run that leads its process group, the job its shell waits for, so that
// the shell takes the terminal back only once the run has given it back (its end, or Ctrl-Z). A
// run inside another program's job (a script started it, in the foreground or with `&`) cannot
// outrun that job's end: its shell would take the terminal with the hold's modes and, as bash
// does, keep them as its own. There the terminal is never held, read or flushed.
//
// The hold is taken while the run is the terminal's foreground job (one in the background takes it
// once brought to the foreground), what the terminal held unread then discarded. The keys are read
// through a description of the terminal of the hold's own, which never waits, and only while the
// run is the foreground job: a run moved out of the foreground reads nothing (SIGTTIN is blocked,
// so a read there fails rather than stopping the run) and gives the terminal back. The held modes
// keep VMIN 1: were they ever left to another reader, they would not read as the input's end.
//
// The modes are given back in one function (GiveBack), exactly as they were, what was typed and
// not read discarded first while in the foreground: at the run's end, before it stops for Ctrl-Z,
// once it is no longer the foreground job, and from a handler of every signal that would end the
// run where it stands (a crash included). From the background they are written only while they
// are still the hold's, with SIGTTOU blocked: modes the shell set meanwhile are its own. Only a
// SIGKILL or SIGSTOP leaves the hold's modes, which a shell can still read with.
//
// Threads: the program's one thread; the handler runs on it too.
#pragma once

#include <termios.h>

#include <string>

#include "qvplatform/unique_fd.h"
#include "tools/run_command/typed_login.h"

class TerminalHold {
 public:
  // terminal: the run's input.
  explicit TerminalHold(int terminal);
  ~TerminalHold();
  TerminalHold(const TerminalHold&) = delete;
  TerminalHold& operator=(const TerminalHold&) = delete;

  // Whether the terminal is the process's own: its session's controlling terminal.
  static bool IsOwnTerminal(int terminal);
  // Whether the process leads its process group: the job its shell waits for is the run itself.
  static bool LeadsItsJob();
  // Whether a hold may be taken on the terminal: both of the above.
  static bool CanHold(int terminal) { return IsOwnTerminal(terminal) && LeadsItsJob(); }

  // Takes the terminal when the run is its foreground job; whether held.
  bool Take();
  bool held() const { return held_; }
  // The hold's own description of the terminal, never waiting: polled for keys while held, and
  // written with the prompt (-1 when the terminal is not the run's to hold).
  int fd() const { return own_.get(); }

  // The keys that came (the terminal polled readable; hung_up: its poll said it hung up); none
  // when the run is no longer the foreground job, or when a Ctrl-C or Ctrl-Z flushed them. The
  // caller wipes them. A terminal that hung up is gone.
  std::string Read(bool hung_up);
  // Whether the terminal went (it hung up): it is never taken again.
  bool gone() const { return gone_; }

  // The editing keys of the terminal as the hold found it.
  LineKeys keys() const;

  // Gives the terminal back: in the foreground, what was typed and not read is discarded and the
  // modes are those the hold found; in the background, those modes are set only while the modes
  // are still the hold's. Nothing when not held.
  void GiveBack();
  // Gives the terminal back when the run is no longer its foreground job; whether it did.
  bool LeftForeground();
  // The run was continued after a stop it did not ask for (SIGSTOP): in the foreground the hold's
  // modes are set again where a shell set its own, what waits unread discarded; in the
  // background the terminal is given back, and Take takes it again once brought to the foreground.
  void Continued();

  // What was typed on the terminal and not read, discarded when this process leads the terminal's
  // foreground job (elsewhere the typing is another job's): every end of the run, held or not,
  // leaves nothing for the shell to show at its prompt or run as a command.
  static void DiscardTyped(int terminal);

 private:
  int terminal_;
  platform::UniqueFd own_;
  bool held_ = false;
  termios held_modes_{};
  LineKeys keys_;
  bool gone_ = false;
};
