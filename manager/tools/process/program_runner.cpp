#include "manager/tools/process/program_runner.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

namespace manager {
namespace {

class SpawnRunner final : public ProgramRunner {
 public:
  ProgramRun Run(const std::vector<std::string>& arguments, std::string& output) override {
    ProgramRun run;
    if (arguments.empty() || arguments.front().empty() || arguments.front().front() != '/') {
      return run;
    }
    int ends[2] = {-1, -1};
    if (pipe2(ends, O_CLOEXEC) != 0) return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDERR_FILENO);
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
      argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    const int spawned =
        posix_spawn(&child, arguments.front().c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(ends[1]);
    if (spawned != 0) {
      close(ends[0]);
      return run;
    }
    run.started = true;
    char buffer[4096];
    while (true) {
      const ssize_t read_now = read(ends[0], buffer, sizeof buffer);
      if (read_now > 0) {
        output.append(buffer, static_cast<size_t>(read_now));
      } else if (read_now == 0 || errno != EINTR) {
        break;
      }
    }
    close(ends[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status)) run.exit_code = WEXITSTATUS(status);
    return run;
  }
};

}  // namespace

ProgramRunner& DefaultProgramRunner() {
  static SpawnRunner runner;
  return runner;
}

}  // namespace manager
