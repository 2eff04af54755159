// The typed login's prompt over pipes (no terminal: the echo is left alone): each line taken when
// it comes, the two lines handed over, an input that ends early, and a prompt that is cancelled;
// on a pseudo-terminal, what was typed and not read is gone once the prompt ended.
#include "tools/run_command/typed_login.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "qvplatform/unique_fd.h"

namespace {

// Shows a prompt by writing it where the test reads it.
std::function<void(const std::string&)> WritesTo(int fd) {
  return [fd](const std::string& text) {
    ASSERT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  };
}

class TypedLoginTest : public ::testing::Test {
 protected:
  void SetUp() override {
    int typed[2], shown[2];
    ASSERT_EQ(pipe2(typed, O_NONBLOCK), 0);
    ASSERT_EQ(pipe2(shown, O_NONBLOCK), 0);
    typing_.Reset(typed[1]);
    input_.Reset(typed[0]);
    screen_.Reset(shown[0]);
    prompts_.Reset(shown[1]);
  }

  void Type(const std::string& text) {
    ASSERT_EQ(write(typing_.get(), text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }
  // Writes a prompt where the test reads it.
  std::function<void(const std::string&)> Show() { return WritesTo(prompts_.get()); }
  std::string Shown() {
    char buffer[256];
    const ssize_t got = read(screen_.get(), buffer, sizeof buffer);
    return got > 0 ? std::string(buffer, static_cast<size_t>(got)) : std::string();
  }

  platform::UniqueFd typing_, input_, screen_, prompts_;
};

TEST_F(TypedLoginTest, HandsOverBothLinesOnceTyped) {
  TypedLogin login(input_.get(), Show());
  login.Begin();
  EXPECT_EQ(Shown(), "Login name: ");
  EXPECT_FALSE(login.OnReadable());  // nothing typed yet: no wait
  Type("hsuser01\r\n");
  EXPECT_FALSE(login.OnReadable());
  EXPECT_EQ(Shown(), "Password: ");
  EXPECT_TRUE(login.asking());
  Type("Login#2026\n");
  const std::optional<std::string> lines = login.OnReadable();
  ASSERT_TRUE(lines);
  EXPECT_EQ(*lines, "hsuser01\nLogin#2026\n");
  EXPECT_EQ(Shown(), "\n");  // the hidden line's end
  EXPECT_FALSE(login.asking());
}

TEST_F(TypedLoginTest, AnInputThatEndsHandsOverWhatCame) {
  TypedLogin login(input_.get(), Show());
  login.Begin();
  Type("hsuser01\n");
  EXPECT_FALSE(login.OnReadable());
  typing_.Reset();
  const std::optional<std::string> lines = login.OnReadable();
  ASSERT_TRUE(lines);
  EXPECT_EQ(*lines, "hsuser01\n");
  EXPECT_FALSE(login.asking());
}

TEST_F(TypedLoginTest, ACancelledPromptEndsItsLineOnce) {
  TypedLogin login(input_.get(), Show());
  login.Begin();
  EXPECT_EQ(Shown(), "Login name: ");
  login.Cancel();
  login.Cancel();
  EXPECT_EQ(Shown(), "\n");
  EXPECT_FALSE(login.asking());
  Type("late\n");
  EXPECT_FALSE(login.OnReadable());
}

TEST_F(TypedLoginTest, OutputMeanwhileGoesBelowThePromptWhichShowsAgain) {
  TypedLogin login(input_.get(), Show());
  login.Begin();
  EXPECT_EQ(Shown(), "Login name: ");
  login.MakeWayForOutput();
  login.MakeWayForOutput();
  EXPECT_EQ(Shown(), "\n");
  login.ShowPromptAgain();
  EXPECT_EQ(Shown(), "Login name: ");
  Type("hsuser01\n");
  EXPECT_FALSE(login.OnReadable());
  EXPECT_EQ(Shown(), "Password: ");
  login.MakeWayForOutput();
  login.ShowPromptAgain();
  EXPECT_EQ(Shown(), "\nPassword: ");
  // Ended with the prompt shown again: its line is ended once.
  login.Cancel();
  EXPECT_EQ(Shown(), "\n");
  login.ShowPromptAgain();
  EXPECT_EQ(Shown(), "");
}

// The prompt on a pseudo-terminal: the keys typed reach its line discipline, and what the terminal
// still holds unread is what a shell would read once the run ended.
class TypedLoginOnTerminalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    int master = -1, terminal = -1;
    ASSERT_EQ(openpty(&master, &terminal, nullptr, nullptr, nullptr), 0);
    master_.Reset(master);
    terminal_.Reset(terminal);
    int shown[2];
    ASSERT_EQ(pipe2(shown, O_NONBLOCK), 0);
    screen_.Reset(shown[0]);
    prompts_.Reset(shown[1]);
  }

  // Types the text and waits until the terminal echoed its last key: the keys are in its input.
  void TypeSeen(const std::string& text) {
    ASSERT_EQ(write(master_.get(), text.data(), text.size()), static_cast<ssize_t>(text.size()));
    const char last = text.back() == '\n' ? '\n' : text.back();
    std::string echoed;
    for (pollfd ready{master_.get(), POLLIN, 0};
         echoed.find(last) == std::string::npos && poll(&ready, 1, 10'000) > 0;) {
      char buffer[256];
      const ssize_t got = read(master_.get(), buffer, sizeof buffer);
      if (got <= 0) break;
      echoed.append(buffer, static_cast<size_t>(got));
    }
    ASSERT_NE(echoed.find(last), std::string::npos) << "no echo of " << text;
  }

  // Whether the terminal's input is readable: the keys typed that nobody read.
  void ExpectNothingLeftToRead() {
    termios raw{};
    ASSERT_EQ(tcgetattr(terminal_.get(), &raw), 0);
    EXPECT_NE(raw.c_lflag & ECHO, 0u) << "the echo did not come back";
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON);
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    ASSERT_EQ(tcsetattr(terminal_.get(), TCSANOW, &raw), 0);
    char buffer[256];
    const ssize_t got = read(terminal_.get(), buffer, sizeof buffer);
    EXPECT_LE(got, 0) << "left for the shell: " << std::string(buffer, got > 0 ? got : 0);
  }

  // Writes a prompt where the test could read it.
  std::function<void(const std::string&)> Show() { return WritesTo(prompts_.get()); }

  platform::UniqueFd master_, terminal_, screen_, prompts_;
};

TEST_F(TypedLoginOnTerminalTest, APromptEndedWithoutEnterLeavesNothingTyped) {
  TypedLogin login(terminal_.get(), Show());
  login.Begin();
  ASSERT_NO_FATAL_FAILURE(TypeSeen("hsuser01 half"));
  login.Cancel();
  ExpectNothingLeftToRead();
}

TEST_F(TypedLoginOnTerminalTest, KeysTypedAfterThePasswordAreNotLeftForTheShell) {
  TypedLogin login(terminal_.get(), Show());
  login.Begin();
  ASSERT_NO_FATAL_FAILURE(TypeSeen("hsuser01\nLogin#2026\nrm -rf x\n"));
  EXPECT_FALSE(login.OnReadable());  // the login name's line
  const std::optional<std::string> lines = login.OnReadable();
  ASSERT_TRUE(lines);
  EXPECT_EQ(*lines, "hsuser01\nLogin#2026\n");
  ExpectNothingLeftToRead();
}

}  // namespace
