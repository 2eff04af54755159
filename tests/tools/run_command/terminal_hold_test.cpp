// The run's hold on its terminal, on a pseudo-terminal that is the controlling terminal of the
// holding process's session: each key readable as it is typed (no line gathered, nothing echoed),
// what the terminal held before the hold and what was typed and not read at its end discarded,
// the modes given back exactly, and a terminal that hangs up. A terminal that is another
// session's is neither held nor flushed.
#include "tools/run_command/terminal_hold.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "qvplatform/unique_fd.h"

namespace {

class TerminalHoldTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(OpenTerminal()); }

  void OpenTerminal() {
    int master = -1, terminal = -1;
    ASSERT_EQ(openpty(&master, &terminal, nullptr, nullptr, nullptr), 0);
    master_.Reset(master);
    terminal_.Reset(terminal);
    ASSERT_EQ(tcgetattr(terminal_.get(), &before_), 0);
  }

  // Runs the body in a child process on a new pseudo-terminal that is its session's controlling
  // terminal, with its group the foreground job, as a shell's job is; its failures are the test's.
  void OnOwnTerminal(const std::function<void()>& body) {
    EXPECT_EXIT(
        {
          // The terminal's hang-up signals its session's leader: the test sees the hang-up.
          signal(SIGHUP, SIG_IGN);
          OpenTerminal();
          if (::testing::Test::HasFailure() || setsid() < 0 ||
              ioctl(terminal_.get(), TIOCSCTTY, 0) != 0) {
            std::_Exit(2);
          }
          body();
          std::_Exit(::testing::Test::HasFailure() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
  }

  void Type(const std::string& text) {
    ASSERT_EQ(write(master_.get(), text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }

  // What the terminal shows (its echo), waiting at most the timeout for the first of it.
  std::string Echoed(int timeout_ms) {
    std::string echoed;
    for (pollfd ready{master_.get(), POLLIN, 0}; poll(&ready, 1, timeout_ms) > 0; timeout_ms = 50) {
      char buffer[256];
      const ssize_t got = read(master_.get(), buffer, sizeof buffer);
      if (got <= 0) break;
      echoed.append(buffer, static_cast<size_t>(got));
    }
    return echoed;
  }

  // Waits until the terminal has input to read, as the run's poll does.
  bool Readable() {
    pollfd ready{terminal_.get(), POLLIN, 0};
    return poll(&ready, 1, 10'000) > 0;
  }

  // What a shell would read from the terminal now: every byte of its input, line or not.
  std::string LeftForTheShell() {
    termios raw{};
    EXPECT_EQ(tcgetattr(terminal_.get(), &raw), 0);
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON);
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    EXPECT_EQ(tcsetattr(terminal_.get(), TCSANOW, &raw), 0);
    char buffer[256];
    const ssize_t got = read(terminal_.get(), buffer, sizeof buffer);
    return std::string(buffer, got > 0 ? static_cast<size_t>(got) : 0);
  }

  void ExpectModesAsBefore() {
    termios after{};
    ASSERT_EQ(tcgetattr(terminal_.get(), &after), 0);
    EXPECT_EQ(after.c_iflag, before_.c_iflag);
    EXPECT_EQ(after.c_oflag, before_.c_oflag);
    EXPECT_EQ(after.c_cflag, before_.c_cflag);
    EXPECT_EQ(after.c_lflag, before_.c_lflag);
    EXPECT_EQ(std::memcmp(after.c_cc, before_.c_cc, sizeof after.c_cc), 0);
  }

  platform::UniqueFd master_, terminal_;
  termios before_{};
};

TEST_F(TerminalHoldTest, KeysComeAsTypedUnechoedAndNothingIsLeftAtTheEnd) {
  OnOwnTerminal([&] {
    Type("typed ahead");
    // Echoed before the hold: the run's start cannot stop that.
    std::string echoed;
    while (echoed.find("ahead") == std::string::npos) {
      const std::string more = Echoed(10'000);
      ASSERT_NE(more, "") << echoed;
      echoed += more;
    }
    {
      TerminalHold hold(terminal_.get());
      ASSERT_TRUE(hold.Take());
      EXPECT_EQ(hold.keys().erase, static_cast<char>(before_.c_cc[VERASE]));
      Type("Log");
      std::string keys;
      while (keys.size() < 3 && Readable()) keys += hold.Read(false);
      EXPECT_EQ(keys, "Log");  // no line end needed, nothing typed ahead with it
      Type("in#2026");
      EXPECT_EQ(Echoed(200), "");
      hold.GiveBack();
      ExpectModesAsBefore();
      hold.GiveBack();
    }
    ExpectModesAsBefore();
    EXPECT_EQ(LeftForTheShell(), "");
  });
}

// The held modes read a key at a time, and never as the input's end: a reader that met them (a
// shell that took the terminal back) waits for a key rather than reading nothing.
TEST_F(TerminalHoldTest, TheHeldModesNeverReadAsTheInputsEnd) {
  OnOwnTerminal([&] {
    TerminalHold hold(terminal_.get());
    ASSERT_TRUE(hold.Take());
    termios held{};
    ASSERT_EQ(tcgetattr(terminal_.get(), &held), 0);
    EXPECT_EQ(held.c_lflag & (ICANON | ECHO), 0u);
    EXPECT_EQ(held.c_cc[VMIN], 1);
    EXPECT_EQ(held.c_cc[VTIME], 0);
  });
}

// In a process group that is not the terminal's foreground job (its shell took the terminal),
// or one that another program leads, nothing is read or held: the keys stay for the foreground.
TEST_F(TerminalHoldTest, OutOfTheForegroundNothingIsReadAndTheModesGoBack) {
  OnOwnTerminal([&] {
    // Another job of the session: a process group of its own, made the foreground one.
    const pid_t other = fork();
    if (other == 0) {
      setpgid(0, 0);
      pause();
      std::_Exit(0);
    }
    setpgid(other, other);
    {
      TerminalHold hold(terminal_.get());
      ASSERT_TRUE(hold.Take());
      signal(SIGTTOU, SIG_IGN);
      ASSERT_EQ(tcsetpgrp(terminal_.get(), other), 0);
      Type("for the shell\n");
      ASSERT_TRUE(Readable());
      EXPECT_EQ(hold.Read(false), "");
      EXPECT_FALSE(hold.held());
      ExpectModesAsBefore();
      EXPECT_FALSE(hold.Take());
    }
    ASSERT_EQ(tcsetpgrp(terminal_.get(), getpgrp()), 0);
    EXPECT_EQ(LeftForTheShell(), "for the shell\n");
    kill(other, SIGKILL);
    waitpid(other, nullptr, 0);
    // A process that does not lead its group holds nothing, even in the foreground.
    const pid_t member = fork();
    if (member == 0) std::_Exit(TerminalHold::CanHold(terminal_.get()) ? 1 : 0);
    int status = 0;
    waitpid(member, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(TerminalHold::CanHold(terminal_.get()));
  });
}

// A signal that ends the holding process where it stands (a crash, a signal no one should send)
// gives the modes back first.
TEST_F(TerminalHoldTest, ASignalThatEndsTheHolderGivesTheModesBack) {
  for (const int number : {SIGSEGV, SIGUSR1}) {
    SCOPED_TRACE(number);
    OnOwnTerminal([&] {
      int ready[2];
      ASSERT_EQ(pipe(ready), 0);
      const pid_t holder = fork();
      if (holder == 0) {
        setpgid(0, 0);
        signal(SIGTTOU, SIG_IGN);
        tcsetpgrp(terminal_.get(), getpid());
        signal(SIGTTOU, SIG_DFL);
        TerminalHold hold(terminal_.get());
        const char held = hold.Take() ? 'y' : 'n';
        [[maybe_unused]] const ssize_t said = write(ready[1], &held, 1);
        for (;;) pause();
      }
      char held = 0;
      ASSERT_EQ(read(ready[0], &held, 1), 1);
      ASSERT_EQ(held, 'y');
      kill(holder, number);
      int status = 0;
      waitpid(holder, &status, 0);
      signal(SIGTTOU, SIG_IGN);
      tcsetpgrp(terminal_.get(), getpgrp());
      ExpectModesAsBefore();
    });
  }
}

// Keys a Ctrl-C or Ctrl-Z flushed between the loop's poll and its read leave nothing to read:
// the read comes back at once (a read that waited would hold the loop, the stop signal unread).
TEST_F(TerminalHoldTest, KeysFlushedAfterThePollLeaveTheReadNotWaiting) {
  OnOwnTerminal([&] {
    TerminalHold hold(terminal_.get());
    ASSERT_TRUE(hold.Take());
    Type("Login#");
    ASSERT_TRUE(Readable());
    ASSERT_EQ(tcflush(terminal_.get(), TCIFLUSH), 0);
    alarm(30);  // a read that waits ends the test program
    EXPECT_EQ(hold.Read(false), "");
    alarm(0);
    EXPECT_TRUE(hold.held());
  });
}

TEST_F(TerminalHoldTest, ATerminalThatHangsUpIsGone) {
  OnOwnTerminal([&] {
    TerminalHold hold(terminal_.get());
    ASSERT_TRUE(hold.Take());
    master_.Reset();
    ASSERT_TRUE(Readable());
    EXPECT_EQ(hold.Read(true), "");
    EXPECT_TRUE(hold.gone());
    EXPECT_FALSE(hold.held());
    EXPECT_FALSE(hold.Take());
  });
}

// The terminal is the input of this process but another session's (the test program has none,
// or another): the keys typed there stay for that session's jobs, its modes as they were.
TEST_F(TerminalHoldTest, AnotherSessionsTerminalIsNeitherHeldNorFlushed) {
  EXPECT_FALSE(TerminalHold::IsOwnTerminal(terminal_.get()));
  Type("echo the shell's\n");
  TerminalHold hold(terminal_.get());
  EXPECT_FALSE(hold.Take());
  TerminalHold::DiscardTyped(terminal_.get());
  ExpectModesAsBefore();
  EXPECT_EQ(LeftForTheShell(), "echo the shell's\n");
}

TEST_F(TerminalHoldTest, NotATerminalIsNotHeld) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  const platform::UniqueFd reading(ends[0]), writing(ends[1]);
  TerminalHold hold(reading.get());
  EXPECT_FALSE(hold.Take());
}

}  // namespace
