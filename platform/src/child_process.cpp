#include "qvplatform/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <string_view>
#include <system_error>
#include <thread>

#include "desktop_application.h"
#include "qvplatform/paths.h"
#include "qvplatform/process_seam.h"
#include "qvplatform/unique_fd.h"

extern char** environ;

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kPollMs = 100;
constexpr int kReapPollMs = 10;
constexpr size_t kBlockSize = 4096;
// Keeps the deadline's arithmetic inside the clock's range for any limit given.
constexpr std::chrono::milliseconds kLongestRun = std::chrono::hours(24 * 366);
constexpr std::array<const char*, 2> kDesktopOpeners = {"/usr/bin/xdg-open", "/bin/xdg-open"};

// The spawn settings every child gets: default SIGPIPE (a caller may ignore it, and an ignored
// signal would be inherited) and no blocked signals; optionally a process group of its own and
// file actions. Owns the posix_spawn objects.
class SpawnSettings {
 public:
  explicit SpawnSettings(bool ownGroup) {
    posix_spawnattr_init(&attributes_);
    posix_spawn_file_actions_init(&actions_);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes_, &defaults);
    posix_spawnattr_setsigmask(&attributes_, &none);
    short flags = POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
    if (ownGroup) {
      posix_spawnattr_setpgroup(&attributes_, 0);
      flags |= POSIX_SPAWN_SETPGROUP;
    }
    posix_spawnattr_setflags(&attributes_, flags);
    flags_ = flags;
  }
  ~SpawnSettings() {
    posix_spawn_file_actions_destroy(&actions_);
    posix_spawnattr_destroy(&attributes_);
  }
  SpawnSettings(const SpawnSettings&) = delete;
  SpawnSettings& operator=(const SpawnSettings&) = delete;

  // A session of its own, without the caller's controlling terminal.
  void NewSession() {
    flags_ |= POSIX_SPAWN_SETSID;
    posix_spawnattr_setflags(&attributes_, flags_);
  }

  // Standard input from /dev/null, standard output and standard error into `writeEnd`.
  void CaptureOutput(int writeEnd) {
    posix_spawn_file_actions_addopen(&actions_, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions_, writeEnd, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions_, writeEnd, STDERR_FILENO);
  }

  // The child's pid, or -1 when it could not be started.
  pid_t Spawn(const std::string& program, const std::vector<std::string>& arguments,
              char* const* environment) {
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (const std::string& argument : arguments)
      argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t child = -1;
    const int result =
        posix_spawn(&child, program.c_str(), &actions_, &attributes_, argv.data(), environment);
    return result == 0 ? child : -1;
  }

 private:
  posix_spawnattr_t attributes_;
  posix_spawn_file_actions_t actions_;
  short flags_ = 0;
};

std::string_view VariableName(std::string_view entry) { return entry.substr(0, entry.find('=')); }

// The caller's environment less the unset names and the names of the set entries, plus the set
// entries.
std::vector<std::string> ChildEnvironment(const RunOptions& options) {
  const auto dropped = [&](std::string_view name) {
    return std::find(options.unset_environment.begin(), options.unset_environment.end(), name) !=
               options.unset_environment.end() ||
           std::any_of(options.set_environment.begin(), options.set_environment.end(),
                       [&](const std::string& set) { return VariableName(set) == name; });
  };
  std::vector<std::string> result;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    if (!dropped(VariableName(*entry))) result.emplace_back(*entry);
  }
  result.insert(result.end(), options.set_environment.begin(), options.set_environment.end());
  return result;
}

std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> result;
  result.reserve(texts.size() + 1);
  for (std::string& text : texts) result.push_back(text.data());
  result.push_back(nullptr);
  return result;
}

int MsUntil(Clock::time_point when) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(when - Clock::now());
  return static_cast<int>(std::clamp<int64_t>(left.count(), 0, kPollMs));
}

// One run's bookkeeping: its limits, what stopped it and when.
class Run {
 public:
  Run(pid_t child, const RunOptions& options, RunResult& result)
      : child_(child),
        options_(options),
        result_(result),
        deadline_(Clock::now() + std::min(options.time_limit, kLongestRun)),
        nextCancelCheck_(Clock::now() + std::chrono::milliseconds(kPollMs)) {}

  bool killed() const { return killed_; }
  Clock::time_point graceEnd() const { return killedAt_ + std::chrono::milliseconds(kRunGraceMs); }
  // The next moment the loop must look at the limits.
  Clock::time_point nextCheck() const {
    return killed_ ? graceEnd() : std::min(deadline_, nextCancelCheck_);
  }

  // Kills the group when the time is up or `cancel` says so.
  void CheckLimits() {
    if (killed_) return;
    const Clock::time_point now = Clock::now();
    if (now >= deadline_) {
      result_.timed_out = true;
      Kill();
    } else if (now >= nextCancelCheck_) {
      nextCancelCheck_ = now + std::chrono::milliseconds(kPollMs);
      if (options_.cancel && options_.cancel()) {
        result_.cancelled = true;
        Kill();
      }
    }
  }

  // Keeps what fits under the output limit; more kills the group.
  void Take(const char* bytes, size_t count, std::string& output) {
    const size_t room = options_.output_limit - std::min(kept_, options_.output_limit);
    const size_t taken = std::min(room, count);
    output.append(bytes, taken);
    kept_ += taken;
    if (taken < count && !killed_) {
      result_.output_cut = true;
      Kill();
    }
  }

  void Kill() {
    killed_ = true;
    killedAt_ = Clock::now();
    kill(-child_, SIGKILL);
    kill(child_, SIGKILL);  // also when it left its group
  }

 private:
  pid_t child_;
  const RunOptions& options_;
  RunResult& result_;
  Clock::time_point deadline_;
  Clock::time_point nextCancelCheck_;
  Clock::time_point killedAt_{};
  bool killed_ = false;
  size_t kept_ = 0;
};

// Reads until every writer has closed the pipe, or until the grace after a kill has passed.
void ReadOutput(int readEnd, Run& run, std::string& output) {
  char block[kBlockSize];
  for (;;) {
    run.CheckLimits();
    if (run.killed() && Clock::now() >= run.graceEnd()) return;
    pollfd wait{readEnd, POLLIN, 0};
    const int ready = poll(&wait, 1, MsUntil(run.nextCheck()));
    if (ready < 0 && errno != EINTR) return;
    if (ready <= 0) continue;
    const ssize_t count = read(readEnd, block, sizeof block);
    if (count > 0) {
      run.Take(block, static_cast<size_t>(count), output);
    } else if (count == 0 || (errno != EINTR && errno != EAGAIN)) {
      return;
    }
  }
}

// Collects the child's end; a child that closed its output but runs on is still bound by the
// limits.
int CollectEnd(pid_t child, Run& run) {
  int status = 0;
  for (;;) {
    const pid_t ended = waitpid(child, &status, run.killed() ? 0 : WNOHANG);
    if (ended == child) break;
    if (ended < 0 && errno != EINTR) return -1;
    if (ended == 0) {
      run.CheckLimits();
      if (!run.killed()) std::this_thread::sleep_for(std::chrono::milliseconds(kReapPollMs));
    }
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

namespace {

// Collects the child's end in the background.
void ReapLater(pid_t child) {
  try {
    std::thread([child] {
      int status = 0;
      while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
      }
    }).detach();
  } catch (const std::system_error&) {
    // No thread for the reaper: the program runs all the same, its end is collected at exit.
  }
}

// An unnamed file of the user's temporary folder (else of /tmp) for an opener's output; an
// invalid descriptor when none can be made.
UniqueFd OpenerOutputFile() {
  std::string folder;
  if (!UserTempFolder(&folder).ok()) folder = "/tmp/";
  UniqueFd file(::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
  if (!file.valid()) file = UniqueFd(::open("/tmp", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
  return file;
}

// What the opener wrote so far, trimmed of its last line end.
std::string OutputSoFar(int file) {
  std::string said(kOpenerSaidLimit, '\0');
  const ssize_t count = ::pread(file, said.data(), said.size(), 0);
  said.resize(count > 0 ? static_cast<size_t>(count) : 0);
  while (!said.empty() && (said.back() == '\n' || said.back() == '\r')) said.pop_back();
  return said;
}

// Waits, on a thread of its own, for the end of an opener that outlived the wait and tells
// `ended` how it went; without a thread its end is collected at exit, untold.
void WatchOpener(pid_t child, UniqueFd output, OpenerEnd ended) {
  if (!ended) {
    ReapLater(child);
    return;
  }
  try {
    std::thread([child, output = std::move(output), ended = std::move(ended)] {
      int status = 0;
      while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return;  // not ours to collect: nothing to tell
      }
      const bool opened = !WIFEXITED(status) || WEXITSTATUS(status) == 0;
      try {
        ended(opened, output.valid() ? OutputSoFar(output.get()) : std::string());
      } catch (...) {
        // What the caller does with the end is its own; the watcher ends either way.
      }
    }).detach();
  } catch (const std::system_error&) {
  }
}

class SpawningOpener final : public DesktopOpener {
 public:
  bool Open(const std::string& target) override {
    std::string said;
    return OpenTelling(target, said);
  }
  bool OpenTelling(const std::string& target, std::string& said) override {
    return OpenWatching(target, said, {});
  }
  bool OpenWatching(const std::string& target, std::string& said, OpenerEnd ended) override {
    const auto opener = std::find_if(kDesktopOpeners.begin(), kDesktopOpeners.end(),
                                     [](const char* path) { return access(path, X_OK) == 0; });
    if (opener == kDesktopOpeners.end()) {
      said = "no desktop opener (xdg-open) is installed";
      return false;
    }
    // A web address goes to the browser; a file only to a program with a window of its own.
    if (target.find("://") == std::string::npos && !desktop::OpensGraphically(target, &said)) {
      return false;
    }
    return OpenWithProgram(*opener, target, &said, std::move(ended));
  }
};

ProcessSeam<DesktopOpener>& OpenerSeam() {
  static ProcessSeam<DesktopOpener> seam;
  return seam;
}

}  // namespace

bool SpawnDetached(const std::string& program, const std::vector<std::string>& arguments) {
  if (program.empty() || arguments.empty()) return false;
  SpawnSettings settings(false);
  const pid_t child = settings.Spawn(program, arguments, environ);
  if (child < 0) return false;
  ReapLater(child);
  return true;
}

RunResult RunAndWait(const std::string& program, const std::vector<std::string>& arguments,
                     std::string& output, const RunOptions& options) {
  RunResult result;
  if (arguments.empty() || program.empty() || program.front() != '/') return result;
  int ends[2] = {-1, -1};
  if (pipe2(ends, O_CLOEXEC) != 0) return result;
  UniqueFd readEnd(ends[0]);
  UniqueFd writeEnd(ends[1]);
  std::vector<std::string> environment = ChildEnvironment(options);
  std::vector<char*> envp = Pointers(environment);
  SpawnSettings settings(true);
  settings.CaptureOutput(writeEnd.get());
  const pid_t child = settings.Spawn(program, arguments, envp.data());
  writeEnd.Reset();
  if (child < 0) return result;
  result.started = true;
  Run run(child, options, result);
  ReadOutput(readEnd.get(), run, output);
  readEnd.Reset();
  result.exit_code = CollectEnd(child, run);
  return result;
}

DesktopOpener* InstallDesktopOpener(DesktopOpener* opener) { return OpenerSeam().Install(opener); }

bool OpenWithProgram(const std::string& opener, const std::string& target, std::string* said,
                     OpenerEnd ended) {
  if (target.empty() || target.front() == '-') return false;
  // What the opener and the program it starts write goes to a file nobody else sees, never to the
  // caller's terminal, and to the caller as far as it came within the wait.
  UniqueFd output = OpenerOutputFile();
  UniqueFd nowhere;
  if (!output.valid()) nowhere = UniqueFd(::open("/dev/null", O_WRONLY | O_CLOEXEC));
  SpawnSettings settings(false);
  settings.NewSession();
  settings.CaptureOutput(output.valid() ? output.get() : nowhere.get());
  const pid_t child = settings.Spawn(opener, {opener, target}, environ);
  if (child < 0) return false;
  const auto tell = [&] {
    if (said != nullptr && output.valid()) *said = OutputSoFar(output.get());
  };
  const Clock::time_point end = Clock::now() + kOpenerFailureWait;
  int status = 0;
  for (;;) {
    const pid_t ended = waitpid(child, &status, WNOHANG);
    if (ended == child) {
      tell();
      return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    if (ended < 0 && errno != EINTR) {  // not ours to collect: it was started
      tell();
      return true;
    }
    if (Clock::now() >= end) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(kReapPollMs));
  }
  tell();
  // Still running: the program showing the target may run in the opener's place, or the opener
  // is still looking for one and may yet fail.
  WatchOpener(child, std::move(output), std::move(ended));
  return true;
}

bool OpenWithDesktop(const std::string& target) {
  std::string said;
  return OpenWithDesktop(target, said);
}

bool OpenWithDesktop(const std::string& target, std::string& said) {
  return OpenWithDesktop(target, said, {});
}

bool OpenWithDesktop(const std::string& target, std::string& said, OpenerEnd ended) {
  if (target.empty() || target.front() == '-') return false;
  static SpawningOpener builtIn;
  return OpenerSeam().Or(builtIn).OpenWatching(target, said, std::move(ended));
}

}  // namespace platform
