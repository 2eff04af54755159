#include "tools/run_command/terminal_hold.h"

#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

// Whether the terminal is this process's controlling terminal: the one its session has. A
// terminal that is only its input (a run started with setsid from a shell, its input left the
// shell's) is another session's: its keys and modes are that session's jobs'. The kernel answers
// a terminal's session (TIOCGSID) only to the processes whose controlling terminal it is.
bool IsControllingTerminal(int terminal) {
  if (!isatty(terminal)) return false;
  const pid_t session = tcgetsid(terminal);
  return session >= 0 && session == getsid(0);
}

// Whether this process's group is the foreground job of its controlling terminal.
bool InForeground(int terminal) {
  return IsControllingTerminal(terminal) && tcgetpgrp(terminal) == getpgrp();
}

bool SameModes(const termios& one, const termios& other) {
  return one.c_iflag == other.c_iflag && one.c_oflag == other.c_oflag &&
         one.c_cflag == other.c_cflag && one.c_lflag == other.c_lflag &&
         std::memcmp(one.c_cc, other.c_cc, sizeof one.c_cc) == 0;
}

int SetModes(int terminal, int when, const termios& modes) {
  int result;
  do {
    result = tcsetattr(terminal, when, &modes);
  } while (result != 0 && errno == EINTR);
  return result;
}

// SIGTTOU blocked while it lives: a write of the terminal's modes from the background is made
// rather than stopping the process (or failing, its process group orphaned). The run may be moved
// to the background between its look and its write: a script that started it ended meanwhile.
class NoStopOnWrite {
 public:
  NoStopOnWrite() {
    sigset_t stop_on_write;
    sigemptyset(&stop_on_write);
    sigaddset(&stop_on_write, SIGTTOU);
    sigprocmask(SIG_BLOCK, &stop_on_write, &before_);
  }
  ~NoStopOnWrite() { sigprocmask(SIG_SETMASK, &before_, nullptr); }
  NoStopOnWrite(const NoStopOnWrite&) = delete;
  NoStopOnWrite& operator=(const NoStopOnWrite&) = delete;

 private:
  sigset_t before_;
};

}  // namespace

bool TerminalHold::IsOwnTerminal(int terminal) { return IsControllingTerminal(terminal); }

bool TerminalHold::Take() {
  if (held() || gone_ || std::chrono::steady_clock::now() < no_take_before_ ||
      !InForeground(terminal_)) {
    return held();
  }
  termios modes{};
  if (tcgetattr(terminal_, &modes) != 0) return false;
  const termios before = modes;
  modes.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON);
  // A read never waits, so that keys a Ctrl-C or Ctrl-Z flushed between the poll and the read
  // cannot leave the loop waiting in the read (the terminal's description is the shell's too,
  // and stays blocking).
  modes.c_cc[VMIN] = 0;
  modes.c_cc[VTIME] = 0;
  // TCSAFLUSH: what was typed before the hold (and echoed by the terminal then) is discarded.
  if (SetModes(terminal_, TCSAFLUSH, modes) != 0) return false;
  saved_ = before;
  held_modes_ = modes;
  given_back_.reset();
  keys_ = LineKeys{static_cast<char>(before.c_cc[VERASE]), static_cast<char>(before.c_cc[VWERASE]),
                   static_cast<char>(before.c_cc[VKILL]), static_cast<char>(before.c_cc[VEOF])};
  return true;
}

LineKeys TerminalHold::keys() const { return keys_; }

std::string TerminalHold::Read(bool hung_up) {
  std::string keys;
  if (!held()) return keys;
  int waiting = 0;
  if (ioctl(terminal_, FIONREAD, &waiting) != 0) {
    // A terminal that hung up answers nothing more.
    gone_ = true;
    saved_.reset();
    return keys;
  }
  keys.resize(static_cast<size_t>(std::max(waiting, 1)));
  ssize_t got;
  do {
    got = read(terminal_, keys.data(), keys.size());
  } while (got < 0 && errno == EINTR);
  keys.resize(got > 0 ? static_cast<size_t>(got) : 0);
  if (keys.empty() && hung_up) {
    gone_ = true;
    saved_.reset();
  }
  return keys;
}

void TerminalHold::Release() {
  if (!held()) return;
  const NoStopOnWrite no_stop;
  if (InForeground(terminal_)) {
    DiscardTyped(terminal_);
    // TCSAFLUSH: what was typed while the modes change goes too, before the echo comes back.
    SetModes(terminal_, TCSAFLUSH, *saved_);
  } else {
    GiveBackFromBackground();
  }
  saved_.reset();
}

bool TerminalHold::LeftForeground() {
  if (!held() || InForeground(terminal_)) return false;
  Release();
  return true;
}

void TerminalHold::GiveBackAsTheJobEnds() {
  // Long enough for a shell to take its terminal back however loaded the machine is.
  constexpr auto kShellsMoment = std::chrono::seconds(2);
  no_take_before_ = std::chrono::steady_clock::now() + kShellsMoment;
  if (!held()) return;
  // The shell may take the modes for its own before this write: MendModesLeft sees to them then.
  const termios found = *saved_;
  Release();
  given_back_ = found;
}

void TerminalHold::MendModesLeft() {
  if (held() || !given_back_ || InForeground(terminal_)) return;
  termios now{};
  if (tcgetattr(terminal_, &now) != 0 || !SameModes(now, held_modes_)) return;
  const NoStopOnWrite no_stop;
  SetModes(terminal_, TCSANOW, *given_back_);
}

void TerminalHold::GiveBackFromBackground() {
  given_back_ = saved_;
  termios now{};
  // The modes are the hold's still: nobody set their own since.
  if (tcgetattr(terminal_, &now) != 0 || !SameModes(now, held_modes_)) return;
  // A write of a background job's modes stops it with SIGTTOU, unless the signal is blocked.
  const NoStopOnWrite no_stop;
  // TCSANOW: the keys waiting are the shell's now.
  SetModes(terminal_, TCSANOW, *saved_);
}

void TerminalHold::DiscardTyped(int terminal) {
  if (!isatty(terminal) || !InForeground(terminal)) return;
  tcflush(terminal, TCIFLUSH);
}

void TerminalHold::Continued() {
  if (!held()) return;
  if (!InForeground(terminal_)) {
    Release();
  } else {
    SetModes(terminal_, TCSAFLUSH, held_modes_);
  }
}
