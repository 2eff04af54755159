#include "tools/run_command/terminal_hold.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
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

// Whether this process's group is the foreground job of the terminal. Async-signal-safe.
bool InForeground(int terminal) { return tcgetpgrp(terminal) == getpgrp(); }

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
// rather than stopping the process (or failing, its process group orphaned); the caller looks
// first whether it should. Async-signal-safe.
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

// The hold of the process as the signal handler sees it: set before the modes change, cleared once
// they are given back.
struct HeldRecord {
  volatile sig_atomic_t held = 0;
  int terminal = -1;
  termios found{};
  termios held_modes{};
};
HeldRecord g_record;

// The one way the modes are given back, on every road (the handler's too): async-signal-safe.
void GiveBackModes(const HeldRecord& record) {
  const NoStopOnWrite no_stop;
  if (InForeground(record.terminal)) {
    // TCSAFLUSH: what was typed while the modes change goes too, before the echo comes back.
    tcflush(record.terminal, TCIFLUSH);
    SetModes(record.terminal, TCSAFLUSH, record.found);
    return;
  }
  // TCSANOW: the keys waiting are the shell's now; and modes it set are its own.
  termios now{};
  if (tcgetattr(record.terminal, &now) == 0 && SameModes(now, record.held_modes)) {
    SetModes(record.terminal, TCSANOW, record.found);
  }
}

// The signals whose default ends the process and which the run does not read (run_signals.h):
// a crash, an abort, and the rest no one should send. Each gives the modes back, then takes the
// course it had before (the default, or a sanitizer's report).
constexpr int kEndingSignals[] = {SIGSEGV, SIGBUS,  SIGFPE,    SIGILL,  SIGABRT, SIGSYS,
                                  SIGTRAP, SIGXCPU, SIGXFSZ,   SIGUSR1, SIGUSR2, SIGALRM,
                                  SIGVTALRM, SIGPROF, SIGIO, SIGPWR,  SIGSTKFLT};
struct sigaction g_before[NSIG];

void OnEndingSignal(int number) {
  if (g_record.held) {
    g_record.held = 0;
    GiveBackModes(g_record);
  }
  // The course the signal had: a fault comes again as the handler returns, a sent signal is
  // raised again (held until then).
  sigaction(number, &g_before[number], nullptr);
  raise(number);
}

void CatchEndingSignals() {
  static bool caught = false;
  if (std::exchange(caught, true)) return;
  // A handler for a stack that overflowed runs on a stack of its own.
  stack_t current{};
  if (sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE) != 0) {
    static char alternate[64 << 10];
    const stack_t own{alternate, 0, sizeof alternate};
    sigaltstack(&own, nullptr);
  }
  struct sigaction catching {};
  catching.sa_handler = OnEndingSignal;
  catching.sa_flags = SA_ONSTACK;
  sigemptyset(&catching.sa_mask);
  for (const int number : kEndingSignals) {
    // One the run's caller ignores stays ignored.
    if (sigaction(number, nullptr, &g_before[number]) != 0 || g_before[number].sa_handler == SIG_IGN) {
      continue;
    }
    sigaction(number, &catching, nullptr);
  }
}

}  // namespace

TerminalHold::TerminalHold(int terminal) : terminal_(terminal) {
  if (!CanHold(terminal)) return;
  // A read of the terminal from the background fails rather than stopping the run.
  sigset_t stop_on_read;
  sigemptyset(&stop_on_read);
  sigaddset(&stop_on_read, SIGTTIN);
  sigprocmask(SIG_BLOCK, &stop_on_read, nullptr);
  // A description of the run's own: the one it inherited is the shell's too, which must never
  // find its terminal non-blocking.
  own_.Reset(open("/dev/tty", O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
  if (own_.valid()) CatchEndingSignals();
}

TerminalHold::~TerminalHold() { GiveBack(); }

bool TerminalHold::IsOwnTerminal(int terminal) { return IsControllingTerminal(terminal); }

bool TerminalHold::LeadsItsJob() { return getpgrp() == getpid(); }

bool TerminalHold::Take() {
  if (held_ || gone_ || !own_.valid() || !InForeground(own_.get())) return held_;
  termios found{};
  if (tcgetattr(own_.get(), &found) != 0) return false;
  termios modes = found;
  modes.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON);
  // A read returns once a key came: the modes never read as the input's end, should another
  // reader meet them. The hold's own description never waits.
  modes.c_cc[VMIN] = 1;
  modes.c_cc[VTIME] = 0;
  g_record.terminal = own_.get();
  g_record.found = found;
  g_record.held_modes = modes;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  g_record.held = 1;
  held_ = true;
  held_modes_ = modes;
  keys_ = LineKeys{static_cast<char>(found.c_cc[VERASE]), static_cast<char>(found.c_cc[VWERASE]),
                   static_cast<char>(found.c_cc[VKILL]), static_cast<char>(found.c_cc[VEOF])};
  {
    // The shell may take the terminal back between the look and the write: the write is made,
    // then given back below, rather than the run stopping with the shell's modes changed.
    const NoStopOnWrite no_stop;
    // TCSAFLUSH: what was typed before the hold (and echoed by the terminal then) is discarded.
    if (SetModes(own_.get(), TCSAFLUSH, modes) != 0) {
      g_record.held = 0;
      held_ = false;
      return false;
    }
  }
  LeftForeground();
  return held_;
}

LineKeys TerminalHold::keys() const { return keys_; }

std::string TerminalHold::Read(bool hung_up) {
  std::string keys;
  if (!held_) return keys;
  int waiting = 0;
  // A terminal that hung up answers nothing more: no key of it can end a line.
  if (hung_up || ioctl(own_.get(), FIONREAD, &waiting) != 0) {
    gone_ = true;
    GiveBack();
    return keys;
  }
  if (LeftForeground()) return keys;
  // Sized once: a secret typed is never moved, leaving a copy behind.
  keys.resize(static_cast<size_t>(std::max(waiting, 1)));
  ssize_t got;
  do {
    got = read(own_.get(), keys.data(), keys.size());
  } while (got < 0 && errno == EINTR);
  const int error = errno;
  keys.resize(got > 0 ? static_cast<size_t>(got) : 0);
  if (got < 0 && error == EIO && LeftForeground()) {
    // Out of the foreground since the look: nothing is read there.
  } else if (got == 0 || (got < 0 && error != EAGAIN)) {
    gone_ = true;
    GiveBack();
  }
  return keys;
}

void TerminalHold::GiveBack() {
  if (!held_) return;
  held_ = false;
  g_record.held = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  GiveBackModes(g_record);
}

bool TerminalHold::LeftForeground() {
  if (!held_ || InForeground(own_.get())) return false;
  GiveBack();
  return true;
}

void TerminalHold::Continued() {
  if (!held_ || LeftForeground()) return;
  // Modes still the hold's (a hold taken anew as the shell brought the run back, since `fg` gives
  // the terminal before it sends the continue): the keys waiting were typed at its prompt, and
  // are kept.
  termios now{};
  if (tcgetattr(own_.get(), &now) == 0 && SameModes(now, held_modes_)) return;
  const NoStopOnWrite no_stop;
  SetModes(own_.get(), TCSAFLUSH, held_modes_);
  LeftForeground();
}

void TerminalHold::DiscardTyped(int terminal) {
  if (!CanHold(terminal) || !InForeground(terminal)) return;
  tcflush(terminal, TCIFLUSH);
}
