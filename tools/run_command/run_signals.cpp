#include "tools/run_command/run_signals.h"

#include <signal.h>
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

int RunSignals::ChildStopSignal() const {
  for (const int number : kStopSignals) {
    if (std::find(ignored_at_start_.begin(), ignored_at_start_.end(), number) ==
        ignored_at_start_.end()) {
      return number;
    }
  }
  return SIGKILL;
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
