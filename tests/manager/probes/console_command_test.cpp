// Programs run with their output captured: the real runner against the system's own programs.
#include "manager/monitoring/probes/console_command.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>

namespace {

using probes::CommandLine;
using probes::SystemCommandRunner;

// Runs the command without a cancel check. The output comes back even when the start failed, so a
// test that cares about the difference passes started.
std::string Captured(const CommandLine& command, bool* started = nullptr) {
  SystemCommandRunner runner;
  std::string output;
  const bool ok = runner.Run(command, output, {});
  if (started != nullptr) *started = ok;
  return output;
}

TEST(ConsoleCommandTest, OutputLongerThanOneBlockArrivesWholeAndInOrder) {
  std::string expected;
  // The expected text is 13893 bytes long: 9 numbers of 2 bytes with their line ends, 90 of 3, 900
  // of 4 and 2001 of 5.
  for (int i = 1; i <= 3000; ++i) expected += std::to_string(i) + "\n";
  bool started = false;
  EXPECT_EQ(Captured({"seq", "1", "3000"}, &started), expected);
  EXPECT_TRUE(started);
}

TEST(ConsoleCommandTest, StandardErrorIsCapturedAndTheLocaleIsFixed) {
  // ls complains about the missing folder on standard error, so finding the path in the text shows
  // that this stream is captured too.
  EXPECT_NE(Captured({"ls", "/no/such/folder/at/all"}).find("/no/such/folder/at/all"),
            std::string::npos);
  // env prints the environment the child was given, whatever locale the test itself runs under.
  EXPECT_NE(Captured({"env"}).find("LC_ALL=C\n"), std::string::npos);
}

TEST(ConsoleCommandTest, ProgramReadsNoInputAndSilentProgramLeavesTheBufferAlone) {
  // cat with standard input on /dev/null ends at once.
  QVStringBuffer buffer(20480, 10240);
  buffer.Append("before");
  EXPECT_TRUE(RunConsoleCommand({"cat"}, buffer));
  EXPECT_TRUE(RunConsoleCommand({"true"}, buffer));
  EXPECT_EQ(buffer.ToString(), "before");
}

TEST(ConsoleCommandTest, ProgramsOutsideTheSystemFoldersAreNotStarted) {
  // In order: no words at all, an unknown program, an absolute path, a relative path, a whole
  // command line given as one name, and an empty name. Each must fail without touching the text
  // already in the buffer.
  for (const CommandLine& command :
       {CommandLine{}, CommandLine{"no-such-program-qv"}, CommandLine{"/bin/echo", "x"},
        CommandLine{"../echo", "x"}, CommandLine{"sh -c echo"}, CommandLine{""}}) {
    QVStringBuffer buffer(20480, 10240);
    buffer.Append("kept");
    EXPECT_FALSE(RunConsoleCommand(command, buffer)) << probes::CommandText(command);
    EXPECT_EQ(buffer.ToString(), "kept");
  }
}

TEST(ConsoleCommandTest, ArgumentsReachTheProgramUnchangedWithoutAShell) {
  // A shell would end the command at the semicolon and replace $(id) and `x`. Here echo only joins
  // its four arguments with spaces.
  EXPECT_EQ(Captured({"echo", "a;b", "$(id)", "`x`", "c d"}), "a;b $(id) `x` c d\n");
}

TEST(ConsoleCommandTest, CancelEndsARunningProgramAndKeepsItsOutput) {
  SystemCommandRunner runner;
  std::string output;
  // Counts how often the runner asks whether to cancel: the answers 1 to 3 are no, the fourth is
  // yes.
  std::atomic<int> asked{0};
  const auto start = std::chrono::steady_clock::now();
  // The shell writes, then waits on a child that shares its output: both must end.
  EXPECT_TRUE(
      runner.Run({"sh", "-c", "echo begun; sleep 60 | cat"}, output, [&] { return ++asked > 3; }));
  // The bound lies well below the 60 seconds of the sleep, so waiting for the child to end by
  // itself fails the test. Run still returns true, because the program had started.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
  EXPECT_EQ(output, "begun\n");
}

TEST(ConsoleCommandTest, OperandsThatAProgramWouldReadAsOptionsAreRefused) {
  const struct {
    const char* text;
    bool safe;
  } kCases[] = {{"10.0.0.1", true}, {"bank.example", true}, {"", false},
                {"-f", false},      {"--help", false},      {"a\nb", false}};
  // Refused are an empty operand, a leading dash, which a program would take for an option, and a
  // line break inside the text.
  for (const auto& c : kCases) EXPECT_EQ(probes::SafeOperand(c.text), c.safe) << c.text;
  EXPECT_EQ(probes::CommandText({"ping", "-c", "4", "host"}), "ping -c 4 host");
}

}  // namespace
