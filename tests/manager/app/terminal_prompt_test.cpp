// The console's --login asks for each line on the terminal the input comes from, where the user
// at the keyboard sees it also when the program's output goes to a file.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <string>

#include "manager/app/console_text.h"

namespace {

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

}  // namespace
