#include "manager/monitoring/probes/console_command.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "qvplatform/unique_fd.h"

extern char** environ;

namespace probes {
namespace {

constexpr const char* kProgramFolders[] = {"/usr/sbin/", "/usr/bin/", "/sbin/", "/bin/"};
constexpr int kPollMs = 100;
constexpr size_t kBlockSize = 1024;

bool IsBareName(const std::string& name) {
  return !name.empty() && name.find('/') == std::string::npos && name != "." && name != "..";
}

// The caller's environment with LC_ALL=C in place of any locale setting.
std::vector<std::string> ChildEnvironment() {
  std::vector<std::string> result;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    const std::string text(*entry);
    if (text.rfind("LC_ALL=", 0) == 0 || text.rfind("LANGUAGE=", 0) == 0) continue;
    result.push_back(text);
  }
  result.emplace_back("LC_ALL=C");
  return result;
}

std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> result;
  for (std::string& text : texts) result.push_back(text.data());
  result.push_back(nullptr);
  return result;
}

// Starts the program with the pipe's write end as its output; the child's pid, or -1.
pid_t Spawn(const std::string& path, CommandLine arguments, int writeEnd) {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attributes);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, writeEnd, 1);
  posix_spawn_file_actions_adddup2(&actions, writeEnd, 2);
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  std::vector<std::string> environment = ChildEnvironment();
  std::vector<char*> argv = Pointers(arguments);
  std::vector<char*> envp = Pointers(environment);
  pid_t child = -1;
  const int result =
      posix_spawn(&child, path.c_str(), &actions, &attributes, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  return result == 0 ? child : -1;
}

}  // namespace

std::string CommandText(const CommandLine& command) {
  std::string text;
  for (const std::string& argument : command) {
    if (!text.empty()) text += ' ';
    text += argument;
  }
  return text;
}

bool SafeOperand(const std::string& text) {
  if (text.empty() || text.front() == '-') return false;
  for (const unsigned char ch : text) {
    if (ch < 0x20 || ch == 0x7F) return false;
  }
  return true;
}

std::string SystemCommandRunner::FindProgram(const std::string& name) const {
  if (!IsBareName(name)) return {};
  for (const char* folder : kProgramFolders) {
    const std::string path = folder + name;
    if (fs_.Exists(path) && !fs_.IsFolder(path)) return path;
  }
  return {};
}

bool SystemCommandRunner::Run(const CommandLine& command, std::string& output,
                              const CancelCheck& cancel) {
  if (command.empty()) return false;
  const std::string path = FindProgram(command.front());
  if (path.empty()) return false;
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return false;
  platform::UniqueFd readEnd(ends[0]);
  platform::UniqueFd writeEnd(ends[1]);
  const pid_t child = Spawn(path, command, writeEnd.get());
  writeEnd.Reset();
  if (child < 0) return false;

  // Reads until every writer has closed the pipe; a cancel kills the program's whole group.
  bool killed = false;
  char block[kBlockSize];
  for (;;) {
    pollfd wait{readEnd.get(), POLLIN, 0};
    const int ready = poll(&wait, 1, kPollMs);
    if (ready < 0 && errno != EINTR) break;
    if (ready > 0) {
      const ssize_t count = read(readEnd.get(), block, sizeof block);
      if (count > 0) {
        output.append(block, static_cast<size_t>(count));
        continue;
      }
      if (count == 0 || (errno != EINTR && errno != EAGAIN)) break;
    }
    if (!killed && cancel && cancel()) {
      kill(-child, SIGKILL);
      killed = true;
    }
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return true;
}

CommandRunner& DefaultCommandRunner() {
  static SystemCommandRunner runner;
  return runner;
}

}  // namespace probes

bool RunConsoleCommand(const probes::CommandLine& command, QVStringBuffer& output,
                       probes::CommandRunner& runner, const probes::CancelCheck& cancel) {
  std::string text;
  if (!runner.Run(command, text, cancel)) return false;
  output.Append(text);
  return true;
}
