/*
 * Exercises the free functions through which the program shows boxes, dialogs and balloon tips and
 * reaches its main form, against whichever implementation is installed. Most tests install one for
 * their own scope, call the free functions and then look at the answers and at what the
 * implementation wrote or recorded. The headless, a throwing and the fake implementation take
 * turns behind the same calls. Records that count their destruction show who frees a posted
 * message. The first tests need no implementation, as they check only the parsing of flags and
 * file filters.
 */
#include "qvplatform/user_interface.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/counting_posted_record.h"
#include "platform/fake_user_interface.h"
#include "platform/scoped_user_interface.h"
#include "qvplatform/headless_user_interface.h"
#include "qvplatform/log.h"

namespace {

using platform::BalloonIcon;
using platform::FileDialogChoice;
using platform::HeadlessUserInterface;
using platform::MessageBoxButton;
using platform::MessageBoxButtons;
using platform::MessageBoxIcon;
using platform::MessageBoxRequest;
using platform::PostedMessage;
using platform::test_support::CountingPostedRecord;
using platform::test_support::FakeUserInterface;
using platform::test_support::ScopedUserInterface;

// Builds a message whose record adds to the counter when it is destroyed. The record refers to the
// counter, so the counter has to outlive each holder of the message, the fake included.
PostedMessage MessageWithRecord(uint32_t number, std::string text, std::atomic<int>& destroyed) {
  PostedMessage message;
  message.number = number;
  message.argument = -5;
  message.text = std::move(text);
  message.record = std::make_unique<CountingPostedRecord>(destroyed);
  return message;
}

// ---- message box helpers ----

TEST(MessageBoxFlags, ButtonsIconAndDefaultComeFromWindowsFlags) {
  struct Case {
    uint32_t flags;
    MessageBoxButtons buttons;
    MessageBoxIcon icon;
    MessageBoxButton default_answer;
    MessageBoxButton cancel_answer;
  };
  // The lowest hex digit picks the buttons, the next the icon and the third the default button,
  // counted from 0. 0x233 is thus Yes, No and Cancel (3), the warning icon (3) and the third
  // button, Cancel (2). In 0x305 the default index 3 lies past Retry and Cancel, so Retry answers.
  // In 0x7F neither 7 nor F is known, which gives no icon and a lone OK.
  const Case cases[] = {
      {0x00, MessageBoxButtons::kOk, MessageBoxIcon::kNone, MessageBoxButton::kOk,
       MessageBoxButton::kOk},
      {0x40, MessageBoxButtons::kOk, MessageBoxIcon::kInformation, MessageBoxButton::kOk,
       MessageBoxButton::kOk},
      {0x21, MessageBoxButtons::kOkCancel, MessageBoxIcon::kQuestion, MessageBoxButton::kOk,
       MessageBoxButton::kCancel},
      {0x10, MessageBoxButtons::kOk, MessageBoxIcon::kError, MessageBoxButton::kOk,
       MessageBoxButton::kOk},
      // Yes and No, question icon, No as the default button.
      {0x124, MessageBoxButtons::kYesNo, MessageBoxIcon::kQuestion, MessageBoxButton::kNo,
       MessageBoxButton::kNo},
      // Abort, Retry and Ignore, information icon, the second button as default.
      {0x142, MessageBoxButtons::kAbortRetryIgnore, MessageBoxIcon::kInformation,
       MessageBoxButton::kRetry, MessageBoxButton::kAbort},
      {0x233, MessageBoxButtons::kYesNoCancel, MessageBoxIcon::kWarning, MessageBoxButton::kCancel,
       MessageBoxButton::kCancel},
      // A default past the last button means the first; unknown values fall back.
      {0x305, MessageBoxButtons::kRetryCancel, MessageBoxIcon::kNone, MessageBoxButton::kRetry,
       MessageBoxButton::kCancel},
      {0x7F, MessageBoxButtons::kOk, MessageBoxIcon::kNone, MessageBoxButton::kOk,
       MessageBoxButton::kOk},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    const MessageBoxRequest request =
        platform::MessageBoxRequestFromFlags("text", "caption", c.flags, 42);
    EXPECT_EQ(request.text, "text");
    EXPECT_EQ(request.caption, "caption");
    EXPECT_EQ(request.owner, 42u);
    EXPECT_EQ(request.buttons, c.buttons);
    EXPECT_EQ(request.icon, c.icon);
    EXPECT_EQ(platform::DefaultButtonOf(request), c.default_answer);
    // The cancel answer depends on the set of buttons alone, not on the default: 0x142 has Retry
    // as its default but Abort as its cancel answer.
    EXPECT_EQ(platform::CancelButtonOf(request.buttons), c.cancel_answer);
  }
  EXPECT_EQ(static_cast<int>(MessageBoxButton::kOk), 1);  // IDOK, which callers compare with
  EXPECT_EQ(static_cast<int>(MessageBoxButton::kNo), 7);
}

TEST(FileFilter, SplitsEntriesAndPatternLists) {
  using platform::FileFilterEntry;
  // Descriptions and pattern lists alternate between the bars, so two entries take four parts.
  EXPECT_EQ(platform::ParseFileFilter("Text files (*.txt)|*.txt|All|*.*"),
            (std::vector<FileFilterEntry>{{"Text files (*.txt)", {"*.txt"}}, {"All", {"*.*"}}}));
  // A semicolon separates patterns within one entry, and the closing double bar adds no empty
  // entry.
  EXPECT_EQ(platform::ParseFileFilter("Keys|*.key;*.pem||"),
            (std::vector<FileFilterEntry>{{"Keys", {"*.key", "*.pem"}}}));
  // A description without its pattern is dropped; an empty filter has no entries.
  EXPECT_EQ(platform::ParseFileFilter("Text|*.txt|Lonely"),
            (std::vector<FileFilterEntry>{{"Text", {"*.txt"}}}));
  EXPECT_TRUE(platform::ParseFileFilter("").empty());
  // GBK bytes pass unchanged.
  EXPECT_EQ(platform::ParseFileFilter("\xCE\xC4\xB1\xBE(*.txt)|*.txt")[0].description,
            "\xCE\xC4\xB1\xBE(*.txt)");
}

// ---- the headless implementation ----

class HeadlessTest : public ::testing::Test {
 protected:
  // The sink keeps a pointer to the fixture and appends to lines_, which is declared last. Lines
  // may therefore be written only from a test's body, while lines_ exists.
  std::shared_ptr<HeadlessUserInterface> ui_ = std::make_shared<HeadlessUserInterface>(
      [this](std::string_view line) { lines_.emplace_back(line); });
  ScopedUserInterface installed_{ui_};
  std::vector<std::string> lines_;
};

TEST_F(HeadlessTest, MessageBoxIsOneLineAnsweredWithTheDefaultButton) {
  // 0x124 makes No the default button, which is what the headless box answers. The line break in
  // the text is written as the characters \r\n, while the backslash of the path stays single.
  EXPECT_EQ(platform::ShowMessageBox(
                platform::MessageBoxRequestFromFlags("Overwrite\r\nC:\\a.txt?", "Confirm", 0x124)),
            MessageBoxButton::kNo);
  EXPECT_EQ(
      platform::ShowMessageBox(
          {.caption = "", .text = "GDMD004 TlsAlloc failed.", .icon = MessageBoxIcon::kError}),
      MessageBoxButton::kOk);
  // An empty caption keeps its place in the line, which is why two colons follow each other in the
  // second entry.
  EXPECT_EQ(lines_, (std::vector<std::string>{
                        "[message box] question: Confirm: Overwrite\\r\\nC:\\a.txt? -> No",
                        "[message box] error: : GDMD004 TlsAlloc failed. -> OK"}));
}

// A program's console: a box without a caption shows the program's title, and caption and text
// reach the line through the console's converter (here a marker around each text).
TEST_F(HeadlessTest, AConsoleGivesTheTitleAndConvertsCaptionAndText) {
  // The marker shows what passes through the converter: the caption and the text, each on its own,
  // but not the kind of box or the answer around them.
  ui_->SetConsole("Setup", [](const std::string& text) { return "<" + text + ">"; });
  // The closing line break is removed before the text is converted, otherwise it would stand
  // inside the marker.
  platform::ShowMessageBox({.text = "gone\r\n", .icon = MessageBoxIcon::kError});
  platform::ShowMessageBox({.caption = "Own", .text = "t", .icon = MessageBoxIcon::kWarning});
  // An empty title with an empty converter ends the console, so the next box has neither title nor
  // markers.
  ui_->SetConsole("", {});
  platform::ShowMessageBox({.text = "plain"});
  EXPECT_EQ(lines_, (std::vector<std::string>{"[message box] error: <Setup>: <gone> -> OK",
                                              "[message box] warning: <Own>: <t> -> OK",
                                              "[message box] none: : plain -> OK"}));
}

// On a console a person reads the box: its line breaks (CR LF, CR or LF) are line breaks of the
// line, never the two characters \n; the breaks that close a text are dropped. Without a console
// the line stays one line.
TEST_F(HeadlessTest, AConsoleShowsTheLineBreaksOfABox) {
  // The converter returns its input, so any change to the line breaks comes from the
  // implementation itself.
  ui_->SetConsole("Setup", [](const std::string& text) { return text; });
  // CR LF and the lone CR each become one LF, the two LFs in a row keep their blank line, and only
  // the CR LF at the very end is dropped. The caption keeps its break too.
  platform::ShowMessageBox({.caption = "Two\nlines",
                            .text = "The folder is refused:\r\n/opt/a\rb\n\nc\r\n",
                            .icon = MessageBoxIcon::kError});
  ui_->SetConsole("", {});
  platform::ShowMessageBox({.text = "a\r\nb"});
  EXPECT_EQ(lines_,
            (std::vector<std::string>{
                "[message box] error: Two\nlines: The folder is refused:\n/opt/a\nb\n\nc -> OK",
                "[message box] none: : a\\r\\nb -> OK"}));
}

TEST_F(HeadlessTest, ConfiguredAnswersApplyWhereTheBoxHasThatButton) {
  // The configured answer stays in force for later boxes until it is replaced or cleared; it is
  // not used up by the first one.
  ui_->SetMessageBoxAnswer(MessageBoxButton::kCancel);
  EXPECT_EQ(platform::ShowMessageBox({.text = "q", .buttons = MessageBoxButtons::kOkCancel}),
            MessageBoxButton::kCancel);
  // A box without Cancel answers its default button.
  EXPECT_EQ(platform::ShowMessageBox({.text = "q", .buttons = MessageBoxButtons::kYesNo}),
            MessageBoxButton::kYes);
  // Clearing the answer brings back the default button, OK for this box, where Cancel was given
  // before.
  ui_->SetMessageBoxAnswer(std::nullopt);
  EXPECT_EQ(platform::ShowMessageBox({.text = "q", .buttons = MessageBoxButtons::kOkCancel}),
            MessageBoxButton::kOk);
  EXPECT_EQ(lines_.back(), "[message box] none: : q -> OK");
}

TEST_F(HeadlessTest, DialogsAreCancelledUnlessAnAnswerIsConfigured) {
  EXPECT_EQ(platform::ShowFileDialog({.kind = platform::FileDialogKind::kSave}), std::nullopt);
  EXPECT_EQ(platform::ShowFolderDialog({.title = "Pick"}), std::nullopt);

  // The configured choice must come back whole, so its paths and its number are compared together.
  const FileDialogChoice choice{{"/tmp/out.txt"}, 2};
  ui_->SetFileDialogAnswer(choice);
  ui_->SetFolderDialogAnswer("/tmp/");
  EXPECT_EQ(platform::ShowFileDialog({}), choice);
  EXPECT_EQ(platform::ShowFolderDialog({}), std::optional<std::string>("/tmp/"));
  // Unlike message boxes, neither the cancelled nor the answered dialogs write a line.
  EXPECT_TRUE(lines_.empty());
}

TEST_F(HeadlessTest, BalloonTipIsOneLine) {
  // A balloon tip follows the box's pattern of kind, title and text with escaped breaks, but has
  // no arrow and answer, because nobody is asked.
  platform::ShowBalloonTip(
      {.title = "Check", .text = "Amount\nmissing", .icon = BalloonIcon::kError});
  platform::ShowBalloonTip({.text = "saved", .icon = BalloonIcon::kInformation});
  EXPECT_EQ(lines_, (std::vector<std::string>{"[balloon tip] error: Check: Amount\\nmissing",
                                              "[balloon tip] information: : saved"}));
}

TEST_F(HeadlessTest, WithoutAMainFormPostFreesItsMessageOnceAndSendAnswersZero) {
  std::atomic<int> destroyed{0};
  // The false result tells the caller that the message was not accepted. The record is gone by the
  // time the call returns, so the caller has nothing left to free.
  EXPECT_FALSE(platform::PostToMainForm(MessageWithRecord(1127, "log line", destroyed)));
  EXPECT_EQ(destroyed.load(), 1);
  EXPECT_EQ(platform::SendToMainForm(1125, 7, "x"), 0);
}

TEST(UserInterfaceInstall, HeadlessIsTheDefaultAndNullRestoresIt) {
  // Kept for the last check, which needs the very same object back and not merely another headless
  // one.
  std::shared_ptr<platform::UserInterface> initial = platform::InstalledUserInterface();
  ASSERT_NE(initial, nullptr);
  auto fake = std::make_shared<FakeUserInterface>();
  {
    ScopedUserInterface installed(fake);
    EXPECT_EQ(platform::InstalledUserInterface(), fake);
    // Installing null hands back the fake and puts a headless implementation in its place, so the
    // installed pointer is never null here.
    std::shared_ptr<platform::UserInterface> replaced = platform::InstallUserInterface(nullptr);
    EXPECT_EQ(replaced, fake);
    EXPECT_NE(dynamic_cast<HeadlessUserInterface*>(platform::InstalledUserInterface().get()),
              nullptr);
  }
  // The scope restores what it found at its start, even though the fake was replaced inside it.
  EXPECT_EQ(platform::InstalledUserInterface(), initial);
}

// ---- an implementation that throws ----

class ThrowingUserInterface final : public platform::UserInterface {
 public:
  // The bodies need no return statement because Fail never returns.
  MessageBoxButton ShowMessageBox(const MessageBoxRequest&) override { Fail(); }
  std::optional<FileDialogChoice> ShowFileDialog(const platform::FileDialogRequest&) override {
    Fail();
  }
  std::optional<std::string> ShowFolderDialog(const platform::FolderDialogRequest&) override {
    Fail();
  }
  void ShowBalloonTip(const platform::BalloonTipRequest&) override { Fail(); }
  // The message is taken by value, so its record is destroyed while the exception unwinds. The
  // failure test relies on that when it expects one freed record.
  bool PostToMainForm(PostedMessage) override { Fail(); }
  int64_t SendToMainForm(uint32_t, int64_t, std::string_view) override { Fail(); }

 private:
  [[noreturn]] static void Fail() { throw std::runtime_error("no display"); }
};

TEST(UserInterfaceFailure, AThrowingImplementationGivesCancelResultsAndLogs) {
  // The free functions have to catch what the implementation throws; an exception that got through
  // would end this test.
  ScopedUserInterface installed(std::make_shared<ThrowingUserInterface>());
  std::vector<std::string> errors;
  // The sink refers to the local list, so it must be taken out again before the list goes out of
  // scope.
  auto previous_sink = platform::SetLogSink(
      [&](platform::LogLevel, std::string_view text) { errors.emplace_back(text); });
  std::atomic<int> destroyed{0};

  // A box of Yes and No tells the two fallbacks apart: its default button is Yes, but a failed box
  // gives the cancel answer, No.
  EXPECT_EQ(platform::ShowMessageBox({.buttons = MessageBoxButtons::kYesNo}),
            MessageBoxButton::kNo);
  EXPECT_EQ(platform::ShowFileDialog({}), std::nullopt);
  EXPECT_EQ(platform::ShowFolderDialog({}), std::nullopt);
  platform::ShowBalloonTip({});
  EXPECT_FALSE(platform::PostToMainForm(MessageWithRecord(1128, "notice", destroyed)));
  EXPECT_EQ(platform::SendToMainForm(1, 2, "3"), 0);

  // Put back ahead of the checks, since a failing ASSERT returns from the test at once and would
  // leave a sink that refers to a dead list.
  platform::SetLogSink(previous_sink);
  EXPECT_EQ(destroyed.load(), 1);
  // Six calls were made, one of each kind, and each logs exactly one error.
  ASSERT_EQ(errors.size(), 6u);
  EXPECT_EQ(errors[0], "user interface: message box failed: no display");
}

// ---- the fake ----

TEST(FakeUserInterface, RecordsEveryCallAndAnswersFromItsScripts) {
  auto fake = std::make_shared<FakeUserInterface>();
  ScopedUserInterface installed(fake);
  // Each kind of call has its own queue, so the order in which the queues are filled does not
  // matter. An answer serves one call; afterwards boxes give their default button, dialogs are
  // cancelled and sends give 0.
  fake->QueueMessageBoxAnswer(MessageBoxButton::kCancel);
  fake->QueueFileDialogAnswer(FileDialogChoice{{"/a", "/b"}, 1});
  fake->QueueFolderDialogAnswer("/folder/");
  fake->QueueSendResult(41);

  EXPECT_EQ(platform::ShowMessageBox(
                {.caption = "C", .text = "T", .buttons = MessageBoxButtons::kOkCancel}),
            MessageBoxButton::kCancel);
  // The script is used up: the default button answers.
  EXPECT_EQ(platform::ShowMessageBox({.text = "again", .buttons = MessageBoxButtons::kOkCancel}),
            MessageBoxButton::kOk);
  EXPECT_EQ(platform::ShowFileDialog({.title = "Open", .multi_select = true}),
            (FileDialogChoice{{"/a", "/b"}, 1}));
  EXPECT_EQ(platform::ShowFileDialog({}), std::nullopt);
  EXPECT_EQ(platform::ShowFolderDialog({.initial_folder = "/start/"}),
            std::optional<std::string>("/folder/"));
  platform::ShowBalloonTip({.title = "B", .icon = BalloonIcon::kWarning, .timeout_ms = 4500});
  EXPECT_TRUE(platform::PostToMainForm({.number = 1127, .argument = 3, .text = "line"}));
  EXPECT_EQ(platform::SendToMainForm(1126, 9, "s"), 41);
  // Leaving out the text sends an empty one, as the recorded entry below shows.
  EXPECT_EQ(platform::SendToMainForm(1126, 10), 0);

  using K = FakeUserInterface::CallKind;
  // One list holds the calls of all kinds in the order they were made, while the lists below keep
  // the details for each kind.
  EXPECT_EQ(fake->Calls(),
            (std::vector<K>{K::kMessageBox, K::kMessageBox, K::kFileDialog, K::kFileDialog,
                            K::kFolderDialog, K::kBalloonTip, K::kPost, K::kSend, K::kSend}));
  ASSERT_EQ(fake->MessageBoxes().size(), 2u);
  EXPECT_EQ(fake->MessageBoxes()[0].caption, "C");
  EXPECT_EQ(fake->MessageBoxes()[0].text, "T");
  EXPECT_TRUE(fake->FileDialogs()[0].multi_select);
  EXPECT_EQ(fake->FolderDialogs()[0].initial_folder, "/start/");
  EXPECT_EQ(fake->BalloonTips()[0].timeout_ms, 4500u);
  EXPECT_EQ(fake->Posts(),
            (std::vector<FakeUserInterface::RecordedMessage>{{1127, 3, "line", false}}));
  EXPECT_EQ(fake->Sends(), (std::vector<FakeUserInterface::RecordedMessage>{
                               {1126, 9, "s", false}, {1126, 10, "", false}}));
}

TEST(FakeUserInterface, AcceptedPostsAreHeldUntilTakenAndFreedOnce) {
  // Declared outside the block because the fake frees its last message at the block's end and
  // still counts there.
  std::atomic<int> destroyed{0};
  {
    auto fake = std::make_shared<FakeUserInterface>();
    ScopedUserInterface installed(fake);
    EXPECT_TRUE(platform::PostToMainForm(MessageWithRecord(1126, "taken", destroyed)));
    EXPECT_TRUE(platform::PostToMainForm(MessageWithRecord(1126, "left", destroyed)));
    EXPECT_EQ(destroyed.load(), 0);
    {
      std::vector<PostedMessage> taken = fake->TakePosts();
      ASSERT_EQ(taken.size(), 2u);
      EXPECT_EQ(taken[0].text, "taken");
      // The record arrives as the object that was posted, so a receiver can cast it back to its
      // own type.
      EXPECT_NE(dynamic_cast<CountingPostedRecord*>(taken[0].record.get()), nullptr);
      // Destroys the message "left" and its record, the first of the three.
      taken.pop_back();
      // Moves the other record back into the fake. The element left in the vector no longer owns a
      // record, so the vector's end frees nothing more and the count stays at 1.
      fake->PostToMainForm(std::move(taken.back()));  // handed back, as an unhandled message
    }
    EXPECT_EQ(destroyed.load(), 1);

    // Without a main form the post is refused and freed at once.
    fake->SetMainFormPresent(false);
    EXPECT_FALSE(platform::PostToMainForm(MessageWithRecord(1127, "refused", destroyed)));
    EXPECT_EQ(destroyed.load(), 2);
    // The list records each post, not just those still held: two at first, the one handed back and
    // the refused one. Taking messages does not shorten it.
    EXPECT_EQ(fake->Posts().size(), 4u);
  }
  EXPECT_EQ(destroyed.load(), 3);  // the one still held went with the fake
}

TEST(FakeUserInterface, SendHandlerAnswersWithTheArguments) {
  auto fake = std::make_shared<FakeUserInterface>();
  ScopedUserInterface installed(fake);
  // The result 1000 + 20 + 3 needs all three arguments, the text by its length, so a lost or
  // swapped one would change the sum or fail to compile.
  fake->SetSendHandler([](uint32_t number, int64_t argument, std::string_view text) {
    return static_cast<int64_t>(number) + argument + static_cast<int64_t>(text.size());
  });
  EXPECT_EQ(platform::SendToMainForm(1000, 20, "abc"), 1023);
}

}  // namespace
