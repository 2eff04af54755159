// The typed login's line editing from the keys as they come: each line taken at its end, the
// login name shown as typed and the password never, the terminal's editing keys, the
// end-of-input key giving the prompt up, a prompt cancelled or interrupted (Ctrl-Z) and asked
// again.
#include "tools/run_command/typed_login.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "qvplatform/login_line_limit.h"
#include "terminal/gbk_locale.h"

namespace {

using Clock = TypedLogin::Clock;
// The prompt reads no clock: its times are the test's.
const Clock::time_point kNow = Clock::time_point() + std::chrono::hours(1);

// The lines handed over, when the prompt ended with them.
std::optional<std::string> LinesOf(const std::optional<LoginOutcome>& outcome) {
  if (!outcome || outcome->kind != LoginOutcome::Kind::kLines) return std::nullopt;
  return outcome->text;
}

class TypedLoginTest : public ::testing::Test {
 protected:
  // What the prompt showed since the last look.
  std::string Shown() {
    std::string shown;
    shown.swap(shown_);
    return shown;
  }

  TypedLogin login_{LineKeys{}, TerminalEncoding("C.UTF-8"),
                    [this](const std::string& text) { shown_ += text; }};
  std::string shown_;
};

TEST_F(TypedLoginTest, HandsOverBothLinesShowingTheNameOnly) {
  login_.Begin();
  EXPECT_EQ(Shown(), "Login name: ");
  EXPECT_FALSE(login_.OnTyped("hsuser01\r\n", kNow));  // a return and its line feed end one line
  EXPECT_EQ(Shown(), "hsuser01\nPassword: ");
  EXPECT_TRUE(login_.asking());
  EXPECT_FALSE(login_.OnTyped("Login", kNow));
  const std::optional<std::string> lines = LinesOf(login_.OnTyped("#2026\rrm -rf x\r", kNow));
  ASSERT_TRUE(lines);
  EXPECT_EQ(*lines, "hsuser01\nLogin#2026\n");
  EXPECT_EQ(Shown(), "\n");  // the hidden line's end, nothing of the password
  EXPECT_FALSE(login_.asking());
  EXPECT_FALSE(login_.OnTyped("late\n", kNow));
}

// The terminal's editing keys, as its modes name them: erase (a whole UTF-8 character, its columns
// taken back), word erase and kill, the echo of the name following; other control keys and the
// cursor keys' sequences are no part of a line.
TEST_F(TypedLoginTest, EditsTheLineWithTheTerminalsKeys) {
  login_.Begin();
  Shown();
  EXPECT_FALSE(login_.OnTyped("hs\x7f\x7fus\bxer01 \x1b[Aname\x17\x17hsuser01 \xe5\x90\x8d\x7f\n", kNow));
  const auto erased = [](int characters) {
    std::string erase;
    for (int i = 0; i < characters; ++i) erase += "\b \b";
    return erase;
  };
  // The arrow's sequence is dropped whole, with the bell; the wide character's erase takes back
  // its two columns.
  EXPECT_EQ(Shown(), "hs" + erased(2) + "us" + erased(1) + "xer01 \aname" + erased(4) + erased(7) +
                         "hsuser01 \xe5\x90\x8d" + erased(2) + "\nPassword: ");
  const std::optional<std::string> lines = LinesOf(login_.OnTyped("wrong\x15Login#2026\n", kNow));
  ASSERT_TRUE(lines);
  EXPECT_EQ(*lines, "hsuser01 \nLogin#2026\n");
  EXPECT_EQ(Shown(), "\n");
}

// Enter at an empty login name (or one of blanks) asks for it again, and at an empty password
// too; a character typed with Alt (ESC and a UTF-8 letter) is dropped whole.
TEST_F(TypedLoginTest, AnEmptyNameIsAskedAgainAndAltDropsAWholeCharacter) {
  login_.Begin();
  EXPECT_FALSE(login_.OnTyped("\r", kNow));
  EXPECT_EQ(Shown(), "Login name: \nLogin name: ");
  // Blanks are no name either, and an empty password is asked again too.
  EXPECT_FALSE(login_.OnTyped("  \r", kNow));
  EXPECT_EQ(Shown(), "  \nLogin name: ");
  EXPECT_FALSE(login_.OnTyped("hs\x1b\xc3\xa9user01\r", kNow));
  EXPECT_EQ(Shown(), "hs\auser01\nPassword: ");
  EXPECT_FALSE(login_.OnTyped("\r", kNow));
  EXPECT_EQ(Shown(), "\nPassword: ");
  const std::optional<std::string> lines = LinesOf(login_.OnTyped("\x1b\xe4\xb8\xadpw\r", kNow));
  ASSERT_TRUE(lines);
  EXPECT_EQ(*lines, "hsuser01\npw\n");
}

// In a GBK locale a character is two bytes whose second may look like a first (or like ASCII):
// the erase and Ctrl-W take back whole characters and their two columns each.
TEST_F(TypedLoginTest, ErasesWholeCharactersInGbk) {
  char folder[] = "/tmp/typed-login-gbk.XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string locales = MakeGbkLocale(folder);
  if (locales.empty()) {
    std::filesystem::remove_all(folder);
    GTEST_SKIP() << kNoGbkLocale;
  }
  setenv("LOCPATH", locales.c_str(), 1);
  TerminalEncoding gbk("zh_CN.GBK");
  unsetenv("LOCPATH");
  std::filesystem::remove_all(folder);
  ASSERT_TRUE(gbk.editable()) << gbk.refusal();
  TypedLogin login(LineKeys{}, std::move(gbk), [this](const std::string& text) { shown_ += text; });
  login.Begin();
  Shown();
  // 中 (D6 D0), 文 (CE C4), 乐 (C0 D6: its second byte is 中's first), 丂 (81 40: "@").
  EXPECT_FALSE(login.OnTyped("hs \xd6\xd0\xce\xc4\x17hs\xc0\xd6\x7f\x81\x40\x7fuser01\r", kNow));
  const std::string two_columns = "\b \b\b \b";
  EXPECT_EQ(Shown(), "hs \xd6\xd0\xce\xc4" + two_columns + two_columns + "hs\xc0\xd6" +
                         two_columns + "\x81\x40" + two_columns + "user01\nPassword: ");
  const std::optional<std::string> lines = LinesOf(login.OnTyped("pw\xc0\xd6\x7f\r", kNow));
  ASSERT_TRUE(lines);
  EXPECT_EQ(*lines, "hs hsuser01\npw\n");
}

// Ctrl-D gives the prompt up, whatever was typed: nothing of it is handed over, and the outcome
// says at which line.
TEST_F(TypedLoginTest, TheEndOfInputKeyGivesThePromptUp) {
  const std::pair<std::string, LoginOutcome::Kind> cases[] = {
      {"\x04", LoginOutcome::Kind::kGivenUpAtName},
      {"hsu\x04", LoginOutcome::Kind::kGivenUpAtName},
      {"hsuser01\nLogin#20\x04", LoginOutcome::Kind::kGivenUpAtPassword}};
  for (const auto& [typed, kind] : cases) {
    SCOPED_TRACE(typed);
    TypedLogin login(LineKeys{}, TerminalEncoding("C.UTF-8"),
                     [this](const std::string& text) { shown_ += text; });
    login.Begin();
    const std::optional<LoginOutcome> outcome = login.OnTyped(typed, kNow);
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->kind, kind);
    EXPECT_EQ(outcome->text, "");
    EXPECT_FALSE(login.asking());
    EXPECT_EQ(Shown().back(), '\n');
  }
}

TEST_F(TypedLoginTest, ACancelledPromptEndsItsLineOnce) {
  login_.Begin();
  EXPECT_EQ(Shown(), "Login name: ");
  login_.Cancel();
  login_.Cancel();
  EXPECT_EQ(Shown(), "\n");
  EXPECT_FALSE(login_.asking());
  EXPECT_FALSE(login_.OnTyped("late\n", kNow));
}

// Output that comes ends the prompt's line; the prompt shows again once the output has been quiet
// for a moment, and not while the terminal is not held.
TEST_F(TypedLoginTest, OutputMeanwhileGoesBelowThePromptWhichShowsAgain) {
  EXPECT_FALSE(login_.Schedule(false, kNow));
  EXPECT_EQ(Shown(), "");  // not asked while the terminal is not held
  EXPECT_FALSE(login_.Schedule(true, kNow));
  login_.OnTyped("hsu", kNow);
  EXPECT_EQ(Shown(), "Login name: hsu");
  EXPECT_FALSE(login_.wake_time());
  login_.OutputCame(kNow);
  login_.OutputCame(kNow);
  EXPECT_EQ(Shown(), "\n");
  login_.OnTyped("ser01", kNow);  // typed below the output: shown with the prompt again
  EXPECT_EQ(Shown(), "");
  ASSERT_TRUE(login_.wake_time());
  const Clock::time_point again = *login_.wake_time();
  login_.Schedule(true, again - std::chrono::milliseconds(1));
  EXPECT_EQ(Shown(), "");
  login_.Schedule(false, again);
  EXPECT_EQ(Shown(), "");
  login_.Schedule(true, again);
  EXPECT_EQ(Shown(), "Login name: hsuser01");
  EXPECT_FALSE(login_.OnTyped("\n", again));
  EXPECT_EQ(Shown(), "\nPassword: ");
  login_.OutputCame(again);
  login_.Schedule(true, again + std::chrono::seconds(1));
  EXPECT_EQ(Shown(), "\nPassword: ");
  // Ended with the prompt shown again: its line is ended once.
  login_.Cancel();
  EXPECT_EQ(Shown(), "\n");
  login_.Schedule(true, again + std::chrono::seconds(2));
  EXPECT_EQ(Shown(), "");
}

// Ctrl-Z at the password: the half-typed password is dropped, the line ended; asked again, the
// password is typed anew and the login name stays.
TEST_F(TypedLoginTest, AnInterruptedLineIsAskedAgainFromItsStart) {
  login_.Begin();
  login_.OnTyped("hsuser01\nLogin#", kNow);
  Shown();
  login_.Interrupt();
  EXPECT_EQ(Shown(), "\n");
  EXPECT_TRUE(login_.asking());
  login_.Schedule(true, kNow);
  EXPECT_EQ(Shown(), "Password: ");
  // The terminal no longer the run's: nothing more is written there, and the line is asked again
  // once it is held again.
  login_.OnTyped("Login#", kNow);
  login_.Interrupt(false);
  EXPECT_EQ(Shown(), "");
  login_.Schedule(false, kNow);
  EXPECT_EQ(Shown(), "");
  login_.Schedule(true, kNow);
  EXPECT_EQ(Shown(), "Password: ");
  const std::optional<std::string> lines = LinesOf(login_.OnTyped("Login#2026\n", kNow));
  ASSERT_TRUE(lines);
  EXPECT_EQ(*lines, "hsuser01\nLogin#2026\n");
}

// Cursor and function keys at both prompts (Left, Right, Home, End, Delete, F1, F5, a modified
// arrow, the Linux console's F1) leave both lines as typed: the right login goes over.
TEST_F(TypedLoginTest, CursorAndFunctionKeysAreNoPartOfEitherLine) {
  const std::string keys[] = {"\x1b[D", "\x1b[C",   "\x1b[H",    "\x1bOF", "\x1b[3~",
                              "\x1bOP", "\x1b[15~", "\x1b[1;5D", "\x1b[[A"};
  for (const std::string& key : keys) {
    SCOPED_TRACE(key.substr(1));
    TypedLogin login(LineKeys{}, TerminalEncoding("C.UTF-8"),
                     [this](const std::string& text) { shown_ += text; });
    login.Begin();
    EXPECT_FALSE(login.OnTyped("hsuser01" + key + "\r", kNow));
    EXPECT_EQ(Shown(), "Login name: hsuser01\a\nPassword: ");
    const std::optional<std::string> lines =
        LinesOf(login.OnTyped("Login#" + key + "2026" + key + "\r", kNow));
    ASSERT_TRUE(lines);
    EXPECT_EQ(*lines, "hsuser01\nLogin#2026\n");
    EXPECT_EQ(Shown(), "\a\a\n");  // the bell for each key, nothing of the password
    EXPECT_FALSE(login.wake_time().has_value());
  }
}

// A sequence that comes in pieces is dropped whole; the Escape key alone is dropped once nothing
// follows it in time, and the key after it is typed again.
TEST_F(TypedLoginTest, ASequenceInPiecesAndTheEscapeKeyAlone) {
  login_.Begin();
  EXPECT_FALSE(login_.OnTyped("hsuser01\x1b", kNow));
  EXPECT_TRUE(login_.wake_time().has_value());
  EXPECT_FALSE(login_.OnTyped("[1;", kNow));
  EXPECT_FALSE(login_.OnTyped("2D\x1b", kNow));
  ASSERT_TRUE(login_.wake_time());
  login_.Schedule(true, *login_.wake_time() - std::chrono::milliseconds(1));
  EXPECT_TRUE(login_.wake_time());
  login_.Schedule(true, *login_.wake_time());
  EXPECT_FALSE(login_.wake_time().has_value());
  EXPECT_EQ(Shown(), "Login name: hsuser01\a\a");
  // An escape cut short by the line's end: the line still ends.
  EXPECT_FALSE(login_.OnTyped("x\x1b\r", kNow));
  const std::optional<std::string> lines = LinesOf(login_.OnTyped("pw\r", kNow));
  ASSERT_TRUE(lines);
  EXPECT_EQ(*lines, "hsuser01x\npw\n");
}

// A line beyond what the manager takes is refused at its end, its limit named, and asked again;
// what fits goes over.
TEST_F(TypedLoginTest, ALineBeyondTheManagersLimitIsAskedAgain) {
  login_.Begin();
  login_.OnTyped("hsuser01\r", kNow);
  Shown();
  const size_t room = platform::kLargestCredentials - 2 - 8;
  EXPECT_FALSE(login_.OnTyped(std::string(room + 1, 'p') + "\r", kNow));
  EXPECT_EQ(Shown(), "\nThe password is too long: it may hold at most " + std::to_string(room) +
                         " bytes here (QVSdkManager takes 4096 bytes for the login name and the "
                         "password with their line ends). Type it again.\nPassword: ");
  EXPECT_TRUE(login_.asking());
  // Past the limit and erased back below it, the line goes over.
  std::optional<std::string> lines =
      LinesOf(login_.OnTyped(std::string(room, 'p') + "\xe5\x90\x8d\x7f\r", kNow));
  ASSERT_TRUE(lines);
  EXPECT_EQ(*lines, "hsuser01\n" + std::string(room, 'p') + "\n");
  EXPECT_EQ(lines->size(), platform::kLargestCredentials);
}

}  // namespace
