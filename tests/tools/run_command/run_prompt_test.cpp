// The program qvrun's prompt at its edges, on a pseudo-terminal over a stand-in manager that says
// its arguments and the lines of its input in hexadecimal: a character erased whole in GBK, the
// escape sequences of SS3 keys with parameters, rxvt's shifted keys and Alt with a character
// dropped whole at both prompts, an empty or blank login name asked again, the prompt on the
// terminal whatever standard error is; no login asked where none can be (an input nohup left
// unreadable, a folder, /dev/null, another terminal), the words saying why.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "terminal/gbk_locale.h"
#include "tests/tools/run_command/run_program_fixture.h"

namespace {

using namespace run_program_test;

// The stand-in manager: its arguments, its service's line, whether its input can be read and,
// with --login, the lines of its input in hexadecimal once it ended. It ends cleanly on a stop.
constexpr char kHexManager[] =
    "$| = 1;\n"
    "$SIG{$_} = sub { print \"QVSdkManager: ended cleanly\\n\"; exit 0 } for qw(TERM INT HUP);\n"
    "print \"QVSdkManager: arguments: @ARGV\\n\";\n"
    "print \"QVSdkManager: HTTP service on port 18080\\n\";\n"
    "if (grep { $_ eq '--login' } @ARGV) {\n"
    "  my @lines = <STDIN>;\n"
    "  print \"QVSdkManager: got \" . scalar(@lines) . \" lines:\""
    " . join('', map { chomp; ' ' . unpack('H*', $_) } @lines) . \"\\n\";\n"
    "} else {\n"
    "  my $got = sysread(STDIN, my $byte, 1);\n"
    "  print 'QVSdkManager: input ' . (defined $got ? 'readable' : \"unreadable: $!\") . \"\\n\";\n"
    "}\n"
    "sleep 1 while 1;\n";

std::string Hex(const std::string& bytes) {
  std::ostringstream hex;
  for (const char byte : bytes) {
    constexpr char kDigits[] = "0123456789abcdef";
    const auto value = static_cast<unsigned char>(byte);
    hex << kDigits[value >> 4] << kDigits[value & 15];
  }
  return hex.str();
}

// The manager's line for the two lines it got.
std::string GotLines(const std::string& name, const std::string& password) {
  return "QVSdkManager: got 2 lines: " + Hex(name) + " " + Hex(password) + "\r\n";
}

class RunPromptTest : public RunProgramTest {
 protected:
  void SetUp() override {
    RunProgramTest::SetUp();
    WriteManager(kHexManager, kPerl);
  }

  std::vector<std::string> RunArguments() const {
    return {QV_RUN_PROGRAM, "--install", root_ + "/install", "--port",
            "18080",        "--",        "--start-service",  "--login"};
  }

  // The run on its own terminal, in the locale given.
  void LaunchIn(const std::vector<std::string>& locale) {
    run_ = std::make_unique<RunProgram>();
    std::vector<std::string> environment = {"LC_ALL=", "LC_CTYPE="};
    environment.insert(environment.end(), locale.begin(), locale.end());
    ASSERT_TRUE(run_->Start(RunArguments(), true, environment));
  }

  bool Shows(const std::string& text) {
    return run_->ReadUntil([&] { return run_->Shows(text); });
  }

  // Shown after the text at from.
  bool ShowsAfter(size_t from, const std::string& text) {
    return run_->ReadUntil([&] { return run_->Shown().find(text, from) != std::string::npos; });
  }

  void StopRun() {
    kill(-run_->Group(), SIGTERM);
    EXPECT_EQ(run_->Wait(), 0) << run_->Shown();
  }
};

// "中" in GBK, then Backspace, at both prompts: the whole character goes, its two columns taken
// back; the login name and the password go over as typed.
TEST_F(RunPromptTest, AnEraseInAGbkLocaleTakesTheWholeCharacter) {
  const std::string locales = MakeGbkLocale(root_ + "/locale");
  if (locales.empty()) GTEST_SKIP() << kNoGbkLocale;
  ASSERT_NO_FATAL_FAILURE(LaunchIn({"LANG=zh_CN.GBK", "LOCPATH=" + locales}));
  const std::string middle = "\xd6\xd0";  // 中
  ASSERT_TRUE(Shows("Login name: ")) << run_->Shown();
  ASSERT_TRUE(run_->Type("hsuser01" + middle + "\x7f\r"));
  ASSERT_TRUE(Shows("Password: ")) << run_->Shown();
  EXPECT_TRUE(run_->Shows("Login name: hsuser01" + middle + "\b \b\b \b\r\n")) << run_->Shown();
  ASSERT_TRUE(run_->Type("Login#2026" + middle + "\x7f\r"));
  EXPECT_TRUE(Shows(GotLines("hsuser01", "Login#2026"))) << run_->Shown();
  StopRun();
}

// Shift-F1 of VTE terminals (ESC O 1 ; 2 P), Ctrl-Up of xterm without modifyCursorKeys
// (ESC O 5 A) and Alt with a letter that is not ASCII (ESC é) at both prompts: each is one key,
// dropped whole with the bell.
TEST_F(RunPromptTest, SequencesWithParametersAndAltWithAnyLetterAreOneKey) {
  ASSERT_NO_FATAL_FAILURE(LaunchIn({"LANG=C.UTF-8"}));
  const std::string keys = "\x1bO1;2P\x1bO5A\x1b\xc3\xa9";
  ASSERT_TRUE(Shows("Login name: ")) << run_->Shown();
  ASSERT_TRUE(run_->Type("hsuser01" + keys + "\r"));
  ASSERT_TRUE(Shows("Password: ")) << run_->Shown();
  EXPECT_TRUE(run_->Shows("Login name: hsuser01\a\a\a\r\n")) << run_->Shown();
  ASSERT_TRUE(run_->Type("Login#" + keys + "2026\r"));
  EXPECT_TRUE(Shows(GotLines("hsuser01", "Login#2026"))) << run_->Shown();
  StopRun();
}

// Enter at an empty login name, or one of blanks, asks for it again, not for a password.
TEST_F(RunPromptTest, AnEmptyLoginNameIsAskedAgain) {
  ASSERT_NO_FATAL_FAILURE(LaunchIn({"LANG=C.UTF-8"}));
  ASSERT_TRUE(Shows("Login name: ")) << run_->Shown();
  ASSERT_TRUE(run_->Type("\r"));
  ASSERT_TRUE(Shows("Login name: \r\nLogin name: ")) << run_->Shown();
  ASSERT_TRUE(run_->Type("   \r"));
  ASSERT_TRUE(Shows("Login name: \r\nLogin name:    \r\nLogin name: ")) << run_->Shown();
  EXPECT_FALSE(run_->Shows("Password: ")) << run_->Shown();
  ASSERT_TRUE(run_->Type("hsuser01\r"));
  ASSERT_TRUE(Shows("Password: ")) << run_->Shown();
  ASSERT_TRUE(run_->Type("Login#2026\r"));
  EXPECT_TRUE(Shows(GotLines("hsuser01", "Login#2026"))) << run_->Shown();
  StopRun();
}

// Under nohup the run's input is /dev/null open for writing only: no login is asked, the manager
// is not asked to read one (it logs no error about its input), its input is one it can read, and
// the words say why and how to log in.
TEST_F(RunPromptTest, UnderNohupNoLoginIsAskedAndTheWordsSayHow) {
  const std::string output = root_ + "/nohup.out";
  std::vector<std::string> arguments = {"/bin/sh", "-c", "exec /usr/bin/nohup \"$@\" >\"$0\" 2>&1",
                                        output};
  for (const std::string& argument : RunArguments()) arguments.push_back(argument);
  run_ = std::make_unique<RunProgram>();
  ASSERT_TRUE(run_->Start(arguments, true));
  const auto said = [&] {
    std::ifstream file(output);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  };
  const auto deadline = Clock::now() + kLimit;
  // The run's words come after the manager's first lines: both are awaited.
  while ((said().find("QVSdkManager: input ") == std::string::npos ||
          said().find("--credentials-file") == std::string::npos) &&
         Clock::now() < deadline) {
    std::this_thread::sleep_for(20ms);
  }
  const std::string words = said();
  EXPECT_NE(words.find("QVSdkManager: arguments: --start-service\n"), std::string::npos) << words;
  EXPECT_NE(words.find("QVSdkManager: input readable"), std::string::npos) << words;
  EXPECT_NE(words.find("No login is asked here: the run's input cannot be read (it is open for "
                       "writing only, as nohup leaves it)"),
            std::string::npos)
      << words;
  EXPECT_NE(words.find("--credentials-file FILE"), std::string::npos) << words;
  EXPECT_EQ(words.find("Login name: "), std::string::npos) << words;
  StopRun();
}

// A locale whose character set is not installed: no login is asked rather than one sent broken,
// and the words name the character set.
TEST_F(RunPromptTest, ACharacterSetThatCannotBeEditedIsRefused) {
  ASSERT_NO_FATAL_FAILURE(LaunchIn({"LANG=zz_ZZ.NOSUCHSET"}));
  ASSERT_TRUE(Shows("QVSdkManager: input readable")) << run_->Shown();
  EXPECT_TRUE(
      Shows("No login is asked here: the terminal's character set NOSUCHSET (the locale "
            "zz_ZZ.NOSUCHSET) is not installed here"))
      << run_->Shown();
  EXPECT_FALSE(run_->Shows("Login name: ")) << run_->Shown();
  StopRun();
}

// A run on its own terminal whose input is another terminal (not a run started with setsid): no
// login is asked, and the words say it is another terminal.
TEST_F(RunPromptTest, InputFromAnotherTerminalIsSaidAsSuch) {
  int other_master = -1, other = -1;
  ASSERT_EQ(openpty(&other_master, &other, nullptr, nullptr, nullptr), 0);
  const platform::UniqueFd other_master_fd(other_master), other_fd(other);
  std::vector<std::string> arguments = {"/bin/sh", "-c", "exec \"$@\" <\"$0\"", ttyname(other)};
  for (const std::string& argument : RunArguments()) arguments.push_back(argument);
  run_ = std::make_unique<RunProgram>();
  ASSERT_TRUE(run_->Start(arguments, true));
  ASSERT_TRUE(Shows("QVSdkManager: input readable")) << run_->Shown();
  EXPECT_TRUE(Shows("No login is asked here: the run's input is a terminal other than its own"))
      << run_->Shown();
  EXPECT_FALSE(run_->Shows("setsid")) << run_->Shown();
  EXPECT_TRUE(run_->Shows("QVSdkManager: arguments: --start-service\r\n")) << run_->Shown();
  StopRun();
}

// rxvt's shifted editing keys (Shift-Insert ESC [ 2 $ to Shift-End ESC [ 8 $) at both prompts:
// each is one key, dropped with the bell, and the key typed after it is kept.
TEST_F(RunPromptTest, RxvtsShiftedKeysAreOneKeyEach) {
  ASSERT_NO_FATAL_FAILURE(LaunchIn({"LANG=C.UTF-8"}));
  ASSERT_TRUE(Shows("Login name: ")) << run_->Shown();
  ASSERT_TRUE(run_->Type("hsus\x1b[2$er01\r"));
  ASSERT_TRUE(Shows("Password: ")) << run_->Shown();
  EXPECT_TRUE(run_->Shows("Login name: hsus\aer01\r\n")) << run_->Shown();
  ASSERT_TRUE(run_->Type("Lo\x1b[3$gi\x1b[5$n\x1b[6$#\x1b[7$20\x1b[8$26\r"));
  EXPECT_TRUE(Shows(GotLines("hsuser01", "Login#2026"))) << run_->Shown();
  StopRun();
}

// Standard error sent to a file: the prompt and the login name's echo still show on the terminal
// the keys are typed at, and nothing of them goes to the file.
TEST_F(RunPromptTest, ThePromptShowsOnTheTerminalWhateverStandardErrorIs) {
  const std::string errors = root_ + "/errors";
  std::vector<std::string> arguments = {"/bin/sh", "-c", "exec \"$@\" 2>\"$0\"", errors};
  for (const std::string& argument : RunArguments()) arguments.push_back(argument);
  run_ = std::make_unique<RunProgram>();
  ASSERT_TRUE(run_->Start(arguments, true, {"LC_ALL=C.UTF-8"}));
  ASSERT_TRUE(Shows("Login name: ")) << run_->Shown();
  ASSERT_TRUE(run_->Type("hsuser01\r"));
  ASSERT_TRUE(Shows("Login name: hsuser01\r\nPassword: ")) << run_->Shown();
  ASSERT_TRUE(run_->Type("Login#2026\r"));
  EXPECT_TRUE(Shows(GotLines("hsuser01", "Login#2026"))) << run_->Shown();
  StopRun();
  std::ifstream file(errors);
  const std::string said((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_EQ(said.find("Login name"), std::string::npos) << said;
  EXPECT_EQ(said.find("hsuser01"), std::string::npos) << said;
  EXPECT_EQ(said.find("Password"), std::string::npos) << said;
}

// An input with no login in it, a folder or /dev/null: the manager is not asked to log in and gets
// an input it can read, and the words say which input it was (not a login given up).
TEST_F(RunPromptTest, AnInputWithNoLoginInItIsSaidAsSuch) {
  const std::pair<const char*, const char*> inputs[] = {
      {"/", "the run's input cannot be read (it is a folder)"},
      {"/dev/null", "the run's input is /dev/null, which holds no login"}};
  for (const auto& [input, words] : inputs) {
    SCOPED_TRACE(input);
    std::vector<std::string> arguments = {"/bin/sh", "-c", "exec \"$@\" <\"$0\"", input};
    for (const std::string& argument : RunArguments()) arguments.push_back(argument);
    run_ = std::make_unique<RunProgram>();
    ASSERT_TRUE(run_->Start(arguments, true));
    ASSERT_TRUE(Shows("QVSdkManager: input ")) << run_->Shown();
    EXPECT_TRUE(run_->Shows("QVSdkManager: input readable")) << run_->Shown();
    EXPECT_TRUE(Shows(std::string("No login is asked here: ") + words)) << run_->Shown();
    EXPECT_TRUE(run_->Shows("QVSdkManager: arguments: --start-service\r\n")) << run_->Shown();
    EXPECT_FALSE(run_->Shows("given up")) << run_->Shown();
    StopRun();
  }
}

}  // namespace
