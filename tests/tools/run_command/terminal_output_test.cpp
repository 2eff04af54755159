// The run's terminal output never waits for the terminal: a pipe that takes nothing for a while and
// a stopped terminal (Ctrl-S) hold what they cannot take up to the bound, the copied lines beyond
// it are dropped and their count said where they were, the run's own lines always kept and all in
// order; a reader that went drops what is for it.
#include "tools/run_command/terminal_output.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <sstream>
#include <string>

#include "qvplatform/unique_fd.h"

namespace {

constexpr size_t kLimit = 1024;
constexpr int kLines = 1000;

std::string CopiedLine(int number) { return "copied line " + std::to_string(number) + "\n"; }

// Reads what the stream shows while the output writes what waits, until nothing waits and nothing
// more comes.
std::string DrainInto(TerminalOutput& output, int reading) {
  std::string shown;
  char buffer[4096];
  for (;;) {
    output.WriteSome();
    pollfd ready{reading, POLLIN, 0};
    if (poll(&ready, 1, output.waiting() ? 10'000 : 100) <= 0) break;
    const ssize_t got = read(reading, buffer, sizeof buffer);
    if (got <= 0) break;
    shown.append(buffer, static_cast<size_t>(got));
  }
  return shown;
}

// Walks the lines shown: each copied line is the one after the last shown and the counts said
// between them, the run's own lines come where they were said. The copied lines accounted for
// (shown or counted), and the run's lines shown.
struct Accounted {
  int copied = 0;
  int counts_said = 0;
  std::vector<std::string> own;
};
Accounted Account(const std::string& shown) {
  Accounted accounted;
  std::istringstream lines(shown);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    int number = 0;
    if (std::sscanf(line.c_str(), "copied line %d", &number) == 1) {
      EXPECT_EQ(number, accounted.copied) << "a copied line out of its place";
      accounted.copied = number + 1;
    } else if (line.find(" of the manager's output w") != std::string::npos) {
      accounted.copied += std::stoi(line);
      ++accounted.counts_said;
      EXPECT_TRUE(line.ends_with("dropped: the terminal took none meanwhile.")) << line;
    } else {
      accounted.own.push_back(line);
    }
  }
  return accounted;
}

TEST(TerminalOutputTest, APipeThatTakesNothingForAWhileDropsCopiedLinesBeyondTheBound) {
  int ends[2];
  ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
  platform::UniqueFd reading(ends[0]), writing(ends[1]);
  ASSERT_GT(fcntl(writing.get(), F_SETPIPE_SZ, 4096), 0);
  TerminalOutput output("the manager", kLimit);
  // Nothing is read meanwhile: none of these waits.
  for (int i = 0; i < kLines / 2; ++i) output.Copy(writing.get(), CopiedLine(i));
  output.Say(writing.get(), "the run's own line\n");
  for (int i = kLines / 2; i < kLines; ++i) output.Copy(writing.get(), CopiedLine(i));
  EXPECT_TRUE(output.waiting());
  EXPECT_EQ(output.waiting_fd() >= 0, true);
  EXPECT_GT(output.dropped(), 0u);
  EXPECT_EQ(fcntl(writing.get(), F_GETFL) & O_NONBLOCK, 0) << "the stream's own description";

  const Accounted accounted = Account(DrainInto(output, reading.get()));
  EXPECT_EQ(accounted.copied, kLines);
  // Dropped before and after the run's line: said twice, on either side of it.
  EXPECT_EQ(accounted.counts_said, 2);
  EXPECT_EQ(accounted.own, std::vector<std::string>{"the run's own line"});
  EXPECT_FALSE(output.waiting());
  EXPECT_EQ(output.waiting_fd(), -1);
}

TEST(TerminalOutputTest, AStoppedTerminalHoldsTheOutputUntilItTakesSomeAgain) {
  int master_fd = -1, terminal_fd = -1;
  ASSERT_EQ(openpty(&master_fd, &terminal_fd, nullptr, nullptr, nullptr), 0);
  platform::UniqueFd master(master_fd), terminal(terminal_fd);
  ASSERT_EQ(tcflow(terminal.get(), TCOOFF), 0);  // as Ctrl-S does
  TerminalOutput output("the manager", kLimit);
  output.Say(terminal.get(), "Login name: ");
  for (int i = 0; i < kLines; ++i) output.Copy(terminal.get(), CopiedLine(i));
  output.Say(terminal.get(), "the run's own line\n");
  EXPECT_FALSE(output.WriteSome());
  EXPECT_GT(output.dropped(), 0u);
  EXPECT_EQ(fcntl(terminal.get(), F_GETFL) & O_NONBLOCK, 0) << "the shell's description";

  ASSERT_EQ(tcflow(terminal.get(), TCOON), 0);  // Ctrl-Q
  const std::string shown = DrainInto(output, master.get());
  ASSERT_TRUE(shown.starts_with("Login name: copied line 0")) << shown;
  const Accounted accounted = Account(shown.substr(sizeof "Login name: " - 1));
  EXPECT_EQ(accounted.copied, kLines);
  EXPECT_EQ(accounted.counts_said, 1);
  EXPECT_EQ(accounted.own, std::vector<std::string>{"the run's own line"});
}

TEST(TerminalOutputTest, AReaderThatWentDropsWhatIsForIt) {
  const auto previous = signal(SIGPIPE, SIG_IGN);  // as the run has it
  int ends[2];
  ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
  platform::UniqueFd reading(ends[0]), writing(ends[1]);
  TerminalOutput output("the manager", kLimit);
  output.Say(writing.get(), "the run's own line\n");
  reading.Reset();
  output.Say(writing.get(), "nobody reads this\n");
  for (int i = 0; i < kLines; ++i) output.Copy(writing.get(), CopiedLine(i));
  EXPECT_FALSE(output.waiting());
  EXPECT_EQ(output.dropped(), 0u);  // not for want of room
  signal(SIGPIPE, previous);
}

}  // namespace
