#include "tools/run_command/run_signals.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace {

constexpr int kStopSignals[] = {SIGTERM, SIGHUP, SIGINT};  // the run's own choice first

bool IgnoredNow(int signal_number) {
  struct sigaction current {};
  return sigaction(signal_number, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

}  // namespace

RunSignals::RunSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGCHLD);
  // Ctrl-Z and Ctrl-\ are read too: the run gives its terminal back before it stops or quits. One
  // the caller ignores stays ignored.
  for (const int number : {SIGTSTP, SIGQUIT}) {
    if (!IgnoredNow(number)) sigaddset(&set, number);
  }
  // A continue is read too (it continues the process all the same): after a stop the run did not
  // ask for (SIGSTOP), its terminal is taken again.
  sigaddset(&set, SIGCONT);
  sigaddset(&set, kParentEndSignal);
  for (const int number : kStopSignals) {
    if (IgnoredNow(number)) {
      ignored_at_start_.push_back(number);
    } else {
      sigaddset(&set, number);
    }
  }
  sigprocmask(SIG_BLOCK, &set, &mask_at_start_);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &pipe_at_start_);
  fd_.Reset(signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC));
}

bool RunSignals::WatchParentsEnd() {
  const pid_t parent = getppid();
  if (parent <= 1 || prctl(PR_SET_PDEATHSIG, kParentEndSignal) != 0) return false;
  // A parent that went before the watch began sends nothing.
  if (getppid() != parent) {
    prctl(PR_SET_PDEATHSIG, 0);
    return false;
  }
  return true;
}

int RunSignals::ChildStopSignal() const {
  for (const int number : kStopSignals) {
    if (std::find(ignored_at_start_.begin(), ignored_at_start_.end(), number) ==
        ignored_at_start_.end()) {
      return number;
    }
  }
  return SIGKILL;
}

void RunSignals::StopAsAsked() {
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  // SIGTSTP let through for a moment at its default: the process stops here until continued,
  // unless its process group has no shell to continue it (orphaned), where the kernel drops it.
  kill(getpid(), SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &stop, nullptr);
  sigprocmask(SIG_BLOCK, &stop, nullptr);
}

void RunSignals::QuitAsAsked() {
  // No core file, even where the system dumps processes that are not dumpable (to a file only
  // root reads): the signal ends the process and leaves nothing of its memory.
  const rlimit no_core{0, 0};
  setrlimit(RLIMIT_CORE, &no_core);
  Restore();
  struct sigaction by_default {};
  by_default.sa_handler = SIG_DFL;
  sigaction(SIGQUIT, &by_default, nullptr);
  raise(SIGQUIT);
  _exit(128 + SIGQUIT);
}

void RunSignals::Restore() {
  sigaction(SIGPIPE, &pipe_at_start_, nullptr);
  sigprocmask(SIG_SETMASK, &mask_at_start_, nullptr);
}

std::vector<int> RunSignals::Take() {
  std::vector<int> arrived;
  signalfd_siginfo info{};
  for (;;) {
    const ssize_t got = read(fd_.get(), &info, sizeof info);
    if (got == static_cast<ssize_t>(sizeof info)) {
      arrived.push_back(static_cast<int>(info.ssi_signo));
    } else if (got < 0 && errno == EINTR) {
      continue;
    } else {
      return arrived;
    }
  }
}

bool IsStopSignal(int signal_number) {
  return signal_number == SIGINT || signal_number == SIGTERM || signal_number == SIGHUP;
}
