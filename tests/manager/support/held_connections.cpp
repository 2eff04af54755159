#include "support/held_connections.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

extern char** environ;

namespace {

// A bound for a child that opens thousands of connections (a hundred TLS handshakes among them)
// on a machine that other builds keep busy.
constexpr int kLineWaitMs = 120'000;

// The number after `prefix` on the child's next line that starts with it, the lines before it
// added to `before` (when given); -1 when none came within the wait.
int ReadCount(int from_child, const std::string& prefix, std::string* before = nullptr) {
  for (;;) {
    std::string line;
    for (;;) {
      pollfd descriptor{from_child, POLLIN, 0};
      if (poll(&descriptor, 1, kLineWaitMs) <= 0) return -1;
      char byte = 0;
      if (read(from_child, &byte, 1) != 1) return -1;
      if (byte == '\n') break;
      line += byte;
    }
    if (line.compare(0, prefix.size(), prefix) == 0) return std::stoi(line.substr(prefix.size()));
    if (before == nullptr) return -1;
    *before += line + "\n";
  }
}

}  // namespace

HeldConnections::HeldConnections(const char* client, int port, int count)
    : HeldConnections(client, {"idle", std::to_string(port), std::to_string(count)}) {}

HeldConnections::HeldConnections(const char* client, std::vector<std::string> arguments) {
  int in[2] = {-1, -1};
  int out[2] = {-1, -1};
  if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  arguments.insert(arguments.begin(), client);
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  if (posix_spawn(&child_, client, &actions, nullptr, argv.data(), environ) != 0) child_ = -1;
  posix_spawn_file_actions_destroy(&actions);
  close(in[0]);
  close(out[1]);
  to_child_ = in[1];
  from_child_ = out[0];
  if (child_ > 0) held_ = ReadCount(from_child_, "held ");
}

HeldConnections::~HeldConnections() { Release(); }

int HeldConnections::Release() {
  if (to_child_ >= 0) {
    close(to_child_);
    to_child_ = -1;
  }
  int open = -1;
  if (from_child_ >= 0) {
    if (child_ > 0) open = ReadCount(from_child_, "still open ", &said_);
    close(from_child_);
    from_child_ = -1;
  }
  if (child_ > 0) {
    int status = 0;
    waitpid(child_, &status, 0);
    child_ = -1;
  }
  return open;
}
