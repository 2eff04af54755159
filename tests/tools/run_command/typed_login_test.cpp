// The typed login's prompt over pipes (no terminal: the echo is left alone): each line taken when
// it comes, the two lines handed over, an input that ends early, and a prompt that is cancelled.
#include "tools/run_command/typed_login.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "qvplatform/unique_fd.h"

namespace {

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
  std::function<void(const std::string&)> Show() {
    return [this](const std::string& text) {
      ASSERT_EQ(write(prompts_.get(), text.data(), text.size()), static_cast<ssize_t>(text.size()));
    };
  }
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

}  // namespace
