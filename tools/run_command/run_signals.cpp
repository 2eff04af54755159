#include "tools/run_command/run_signals.h"

#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>

namespace {

sigset_t RunSignalSet() {
  sigset_t set;
  sigemptyset(&set);
  for (const int number : {SIGINT, SIGTERM, SIGHUP, SIGCHLD}) sigaddset(&set, number);
  return set;
}

}  // namespace

RunSignals::RunSignals() {
  const sigset_t set = RunSignalSet();
  sigprocmask(SIG_BLOCK, &set, nullptr);
  signal(SIGPIPE, SIG_IGN);
  fd_.Reset(signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC));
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
