// The run's children start as a login shell starts them, whatever the run blocks or ignores, in
// the process group or session asked for; a program that cannot run is said, not started.
#include "tools/run_command/supervised_child.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "qvplatform/unique_fd.h"

namespace {

using namespace std::chrono_literals;

// The value of a /proc status line of the text ("SigIgn" -> "0000000000000000").
std::string Field(const std::string& status, const std::string& name) {
  const size_t at = status.find("\n" + name + ":\t");
  if (at == std::string::npos) return "?";
  const size_t start = at + name.size() + 3;
  return status.substr(start, status.find('\n', start) - start);
}

// Runs the start with its output on a pipe; what the child wrote and its shell status.
std::pair<std::string, int> RunToEnd(ChildStart start) {
  int pipe_ends[2];
  EXPECT_EQ(pipe2(pipe_ends, O_CLOEXEC), 0);
  platform::UniqueFd reading(pipe_ends[0]), writing(pipe_ends[1]);
  start.output = writing.get();
  std::string error;
  WatchedChild child(StartChild(start, error));
  EXPECT_TRUE(child.started()) << error;
  writing.Reset();
  std::string said;
  char buffer[4096];
  for (pollfd ready{reading.get(), POLLIN, 0}; poll(&ready, 1, 10'000) > 0;) {
    const ssize_t got = read(reading.get(), buffer, sizeof buffer);
    if (got <= 0) break;
    said.append(buffer, static_cast<size_t>(got));
  }
  for (int i = 0; i < 1000 && !child.Reap(); ++i) std::this_thread::sleep_for(10ms);
  return {said, child.status().value_or(-1)};
}

TEST(SupervisedChildTest, StartsWithDefaultSignalsInTheGroupAsked) {
  sigset_t blocked, previous_mask;
  sigemptyset(&blocked);
  sigaddset(&blocked, SIGTERM);
  sigprocmask(SIG_BLOCK, &blocked, &previous_mask);
  const auto previous_hup = signal(SIGHUP, SIG_IGN);
  const auto previous_int = signal(SIGINT, SIG_IGN);

  ChildStart own;
  own.arguments = {"/bin/cat", "/proc/self/status"};
  const auto [own_status, own_exit] = RunToEnd(own);
  ChildStart session = own;
  session.group = ChildGroup::kSession;
  const auto [session_status, session_exit] = RunToEnd(session);

  signal(SIGINT, previous_int);
  signal(SIGHUP, previous_hup);
  sigprocmask(SIG_SETMASK, &previous_mask, nullptr);

  EXPECT_EQ(own_exit, 0);
  EXPECT_EQ(Field(own_status, "SigBlk"), "0000000000000000") << own_status;
  EXPECT_EQ(Field(own_status, "SigIgn"), "0000000000000000") << own_status;
  EXPECT_EQ(Field(own_status, "NSpgid"), Field(own_status, "NSpid")) << own_status;
  EXPECT_NE(Field(own_status, "NSsid"), Field(own_status, "NSpid")) << own_status;
  EXPECT_EQ(session_exit, 0);
  EXPECT_EQ(Field(session_status, "NSsid"), Field(session_status, "NSpid")) << session_status;
}

TEST(SupervisedChildTest, GivesTheShellsStatus) {
  ChildStart start;
  start.arguments = {"/bin/sh", "-c", "exit 3"};
  EXPECT_EQ(RunToEnd(start).second, 3);
  start.arguments = {"/bin/sh", "-c", "kill -TERM $$"};
  EXPECT_EQ(RunToEnd(start).second, 128 + SIGTERM);
}

// What the run holds beyond its standard streams (an inherited descriptor, one of its own) reaches
// no child: it gets descriptors 0-2 only.
TEST(SupervisedChildTest, StartsWithTheStandardStreamsOnly) {
  platform::UniqueFd inherited(open("/etc/hostname", O_RDONLY));  // as `exec 9</etc/hostname`
  ASSERT_TRUE(inherited.valid());
  platform::UniqueFd own(open("/etc/hostname", O_RDONLY | O_CLOEXEC));
  ChildStart start;
  start.arguments = {"/bin/sh", "-c",
                     "for f in /proc/$$/fd/*; do [ ! -e \"$f\" ] || echo \"${f##*/}\"; done"};
  const auto [held, exit_code] = RunToEnd(start);
  EXPECT_EQ(exit_code, 0);
  EXPECT_EQ(held, "0\n1\n2\n") << "inherited: " << inherited.get();
}

TEST(SupervisedChildTest, SaysWhyAProgramDidNotStart) {
  std::string error;
  ChildStart start;
  start.arguments = {"/nonexistent/QVSdkManager"};
  EXPECT_EQ(StartChild(start, error), -1);
  EXPECT_EQ(error, "/nonexistent/QVSdkManager: No such file or directory");
  start.arguments = {"QVSdkManager"};
  EXPECT_EQ(StartChild(start, error), -1);
  EXPECT_EQ(error, "not a program's absolute path");
}

}  // namespace
