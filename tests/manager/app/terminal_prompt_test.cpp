// The console's --login asks for each line on the terminal the input comes from, where the user
// at the keyboard sees it also when the program's output goes to a file; the password typed
// there is not echoed, and the terminal echoes again once it was read or the reading was ended.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <string>

#include "manager/app/credentials_reader.h"
#include "manager/app/terminal_input.h"

namespace {

using Clock = std::chrono::steady_clock;

// What the terminal shows (its master side), waiting up to a second for the first bytes.
std::string Shown(int master) {
  std::string text;
  pollfd ready{master, POLLIN, 0};
  for (int timeout = 1000; poll(&ready, 1, timeout) > 0; timeout = 50) {
    char buffer[256];
    const ssize_t got = read(master, buffer, sizeof buffer);
    if (got <= 0) break;
    text.append(buffer, static_cast<size_t>(got));
  }
  return text;
}

TEST(TerminalPromptTest, APromptReachesTheTerminalOfTheInput) {
  int master = -1, terminal = -1;
  ASSERT_EQ(openpty(&master, &terminal, nullptr, nullptr, nullptr), 0);
  PromptOnTerminal(terminal, "Login name: ");
  EXPECT_EQ(Shown(master), "Login name: ");
  close(master);
  close(terminal);
}

// A pseudo-terminal: the program's side (the terminal) and the keyboard's and screen's (master).
class PseudoTerminal {
 public:
  PseudoTerminal() { ok_ = openpty(&master_, &terminal_, nullptr, nullptr, nullptr) == 0; }
  ~PseudoTerminal() {
    if (!ok_) return;
    HangUp();
    close(terminal_);
  }
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  bool ok() const { return ok_; }
  int terminal() const { return terminal_; }
  bool Type(const std::string& keys) {
    return write(master_, keys.data(), keys.size()) == static_cast<ssize_t>(keys.size());
  }
  // What the screen shows until it shows `awaited`, or for at most ten seconds.
  std::string ShownUntil(const std::string& awaited) {
    const auto end = Clock::now() + std::chrono::seconds(10);
    while (shown_.find(awaited) == std::string::npos && Clock::now() < end) {
      pollfd ready{master_, POLLIN, 0};
      if (poll(&ready, 1, 50) <= 0) continue;
      char buffer[256];
      const ssize_t got = read(master_, buffer, sizeof buffer);
      if (got <= 0) break;
      shown_.append(buffer, static_cast<size_t>(got));
    }
    return shown_;
  }
  // The keyboard's and screen's side goes: a read of the terminal ends.
  void HangUp() {
    if (master_ >= 0) close(master_);
    master_ = -1;
  }
  bool Echoes() const {
    termios settings{};
    return tcgetattr(terminal_, &settings) == 0 && (settings.c_lflag & ECHO) != 0;
  }

 private:
  bool ok_ = false;
  int master_ = -1;
  int terminal_ = -1;
  std::string shown_;
};

TEST(TerminalPromptTest, ThePasswordTypedOnTheTerminalIsNotEchoed) {
  PseudoTerminal pty;
  ASSERT_TRUE(pty.ok());
  CredentialsReader reader({"", pty.terminal()}, nullptr);
  ASSERT_NE(pty.ShownUntil("Login name: ").find("Login name: "), std::string::npos);
  ASSERT_TRUE(pty.Type("hsuser01\n"));
  ASSERT_NE(pty.ShownUntil("Password: ").find("Password: "), std::string::npos);
  EXPECT_FALSE(pty.Echoes());
  ASSERT_TRUE(pty.Type("Login#2026\n"));
  std::optional<CredentialsOutcome> outcome;
  for (const auto end = Clock::now() + std::chrono::seconds(10); !outcome && Clock::now() < end;) {
    outcome = reader.Take();
    if (!outcome) usleep(20'000);
  }
  ASSERT_TRUE(outcome.has_value());
  ASSERT_TRUE(outcome->credentials.has_value()) << outcome->refusal;
  EXPECT_EQ(outcome->credentials->password, "Login#2026");
  EXPECT_TRUE(pty.Echoes());
  // The login name was echoed, the password not; its line end is shown in its place.
  const std::string shown = pty.ShownUntil("Password: \r\n");
  EXPECT_NE(shown.find("hsuser01"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("Login#2026"), std::string::npos) << shown;
}

TEST(TerminalPromptTest, AStopAtThePasswordPromptGivesTheTerminalItsEchoBack) {
  PseudoTerminal pty;
  ASSERT_TRUE(pty.ok());
  CredentialsReader reader({"", pty.terminal()}, nullptr);
  pty.ShownUntil("Login name: ");
  ASSERT_TRUE(pty.Type("hsuser01\n"));
  ASSERT_NE(pty.ShownUntil("Password: ").find("Password: "), std::string::npos);
  ASSERT_FALSE(pty.Echoes());
  std::future<void> stopped = std::async(std::launch::async, [&reader] { reader.Stop(); });
  const bool ended = stopped.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
  // A reader that waits for the input ends once the terminal hangs up, so that the test ends.
  if (!ended) pty.HangUp();
  stopped.wait();
  ASSERT_TRUE(ended) << "the stop waited for the input";
  EXPECT_TRUE(pty.Echoes());
  EXPECT_FALSE(reader.Take().has_value());
}

}  // namespace
