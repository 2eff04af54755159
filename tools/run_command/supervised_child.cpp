#include "tools/run_command/supervised_child.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "qvplatform/unique_fd.h"

namespace {

// In the child between fork and exec: only async-signal-safe calls. Reports a failure's errno
// through the status pipe and ends.
[[noreturn]] void Fail(int status_pipe) {
  const int error = errno;
  [[maybe_unused]] const ssize_t written = write(status_pipe, &error, sizeof error);
  _exit(127);
}

// Every descriptor above the standard streams closes at exec: the child gets only what the run
// placed in 0-2, nothing the run inherited or opened for itself. The status pipe stays open until
// the exec. descriptor_limit: the highest descriptor number + 1 the fallback looks at, for a
// kernel without close_range's close-on-exec.
void CloseAboveStreamsAtExec(int descriptor_limit) {
  if (close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) == 0) return;
  for (int fd = 3; fd < descriptor_limit; ++fd) fcntl(fd, F_SETFD, FD_CLOEXEC);
}

void PlaceStream(int from, int to, int status_pipe) {
  if (from < 0 || from == to) return;
  if (dup2(from, to) < 0) Fail(status_pipe);
}

[[noreturn]] void BecomeChild(const ChildStart& start, pid_t parent, char* const* argv,
                              int status_pipe, int descriptor_limit) {
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  struct sigaction by_default {};
  by_default.sa_handler = SIG_DFL;
  for (int number = 1; number < NSIG; ++number) sigaction(number, &by_default, nullptr);
  for (const int number : start.kept_ignored) signal(number, SIG_IGN);

  if (start.group == ChildGroup::kSession ? setsid() < 0 : setpgid(0, 0) < 0) Fail(status_pipe);
  if (start.parent_death_signal != 0) {
    if (prctl(PR_SET_PDEATHSIG, start.parent_death_signal) < 0) Fail(status_pipe);
    // The run may have ended before the request took effect.
    if (getppid() != parent) _exit(128 + start.parent_death_signal);
  }
  // Moved above the standard streams first, so that placing one cannot overwrite another.
  int streams[3] = {start.input, start.output, start.error};
  for (int& stream : streams) {
    if (stream >= 0 && stream <= STDERR_FILENO) {
      stream = fcntl(stream, F_DUPFD_CLOEXEC, 3);
      if (stream < 0) Fail(status_pipe);
    }
  }
  for (int target = 0; target < 3; ++target) PlaceStream(streams[target], target, status_pipe);
  CloseAboveStreamsAtExec(descriptor_limit);
  execv(argv[0], argv);
  Fail(status_pipe);
}

}  // namespace

pid_t StartChild(const ChildStart& start, std::string& error) {
  if (start.arguments.empty() || start.arguments[0].empty() || start.arguments[0][0] != '/') {
    error = "not a program's absolute path";
    return -1;
  }
  std::vector<char*> argv;
  for (const std::string& argument : start.arguments) {
    argv.push_back(const_cast<char*>(argument.c_str()));
  }
  argv.push_back(nullptr);
  int status_pipe[2];
  if (pipe2(status_pipe, O_CLOEXEC) != 0) {
    error = std::string("no pipe: ") + std::strerror(errno);
    return -1;
  }
  platform::UniqueFd report(status_pipe[0]);
  rlimit descriptors{};
  const int descriptor_limit =
      getrlimit(RLIMIT_NOFILE, &descriptors) == 0
          ? static_cast<int>(std::min<rlim_t>(descriptors.rlim_cur, 1 << 20))
          : 1024;
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid == 0) BecomeChild(start, parent, argv.data(), status_pipe[1], descriptor_limit);
  close(status_pipe[1]);
  if (pid < 0) {
    error = std::string("no process: ") + std::strerror(errno);
    return -1;
  }
  // The pipe closes at a successful exec; a failure's errno comes through it first.
  int child_error = 0;
  ssize_t got;
  do {
    got = read(report.get(), &child_error, sizeof child_error);
  } while (got < 0 && errno == EINTR);
  if (got == static_cast<ssize_t>(sizeof child_error)) {
    waitpid(pid, nullptr, 0);
    error = start.arguments[0] + ": " + std::strerror(child_error);
    return -1;
  }
  return pid;
}

int ShellStatusOf(int wait_status) {
  if (WIFEXITED(wait_status)) return WEXITSTATUS(wait_status);
  if (WIFSIGNALED(wait_status)) return 128 + WTERMSIG(wait_status);
  return 1;
}

bool WatchedChild::Reap() {
  if (!running()) return started();
  int wait_status = 0;
  pid_t got;
  do {
    got = waitpid(pid_, &wait_status, WNOHANG);
  } while (got < 0 && errno == EINTR);
  if (got == pid_) {
    status_ = ShellStatusOf(wait_status);
  } else if (got < 0 && errno == ECHILD) {
    status_ = 1;  // reaped elsewhere: nothing to wait for
  }
  return !running();
}

void WatchedChild::Signal(int signal_number) const {
  if (running()) kill(pid_, signal_number);
}
