// The log viewer's logic against a fake view: plain-text logs shown as stored, communication logs
// decoded into the form or, from 11 MiB on, into the plain file beside them, and saving.
#include "manager/tools/log_viewer/log_viewer.h"

#include <gtest/gtest.h>

#include "framework/text/code_page_text.h"
#include "manager/tools/log_viewer/comm_log_reader.h"
#include "qvplatform/code_page.h"
#include "qvplatform/paths.h"
#include "tools_fakes.h"
#include "tools_test_support.h"

namespace {

using tools_test::BracketDecoder;

// Keeps what the form sets so that tests can compare it. The text works both ways: LogText hands
// it back, so a test can also put in text to be saved.
class FakeLogView : public manager::LogViewerView {
 public:
  void SetPathText(const std::string& value) override { path = value; }
  void SetSaveEnabled(bool value) override { save = value; }
  void SetRefreshEnabled(bool value) override { refresh = value; }
  void SetStatusText(const std::string& value) override { statuses.push_back(value); }
  void SetLogText(const std::string& value) override { text = value; }
  std::string LogText() override { return text; }

  std::string path;
  bool save = false;
  bool refresh = false;
  // Every status in order, not just the last, since a status shown during loading is cleared again
  // at its end.
  std::vector<std::string> statuses;
  std::string text;
};

// The form is built from the view and the decoder, so it must stay declared after them.
class LogViewerTest : public ::testing::Test {
 protected:
  LogViewerTest() { (void)platform::DefaultFileSystem().CreateFolder(folder_); }

  // Creates the parent folder too, so the relative path may name a subfolder, as
  // TraceLog/20260305_1.txt does.
  std::string Write(const std::string& relative, const std::string& content) {
    const std::string path = folder_ + relative;
    (void)platform::DefaultFileSystem().CreateFolder(std::string(platform::PathFolder(path)));
    EXPECT_TRUE(platform::DefaultFileSystem().WriteFile(path, content).ok());
    return path;
  }
  static std::string Read(const std::string& path) {
    std::string content;
    (void)platform::DefaultFileSystem().ReadFile(path, &content);
    return content;
  }
  // Chooses the path in the open dialog.
  void Choose(const std::string& path, manager::LookLogFormCore& form) {
    // The answer must be queued before the click, which opens the dialog and takes it.
    env_.ui().QueueFileDialogAnswer(platform::FileDialogChoice{{path}, 1});
    form.btnSelectClick();
  }

  tools_test::ToolsEnvironment env_;
  const std::string folder_ = env_.install() + "Log/2026/";
  FakeLogView view_;
  BracketDecoder decoder_;
  manager::LookLogFormCore form_{view_, decoder_, platform::DefaultFileSystem(),
                                 tools_test::FixedDay};
};

TEST(LogViewerPathsTest, PlainFileNamesAndPlainTextLogs) {
  const struct {
    const char* path;
    const char* plain;
  } plains[] = {{"C:\\Log\\2026\\20260305_1.txt", "C:\\Log\\2026\\20260305_1_plain.txt"},
                {"D:\\logs.old\\today", "D:\\logs.old\\today_plain.txt"},
                {"/home/op/my.logs/commlog", "/home/op/my.logs/commlog_plain.txt"},
                {"/home/op/my.logs/commlog.txt", "/home/op/my.logs/commlog_plain.txt"},
                {"/l/2026/.hidden", "/l/2026/.hidden_plain.txt"},
                {"today", "today_plain.txt"}};
  for (const auto& p : plains) EXPECT_EQ(manager::PlainLogPath(p.path), p.plain);

  const struct {
    const char* path;
    bool plainText;
  } kinds[] = {{"/l/2026/SysLog.txt", true},
               {"/l/2026/CommCheckLog[20260305].txt", true},
               {"/l/TraceLog/20260305_1.txt", true},  // a folder's name counts too
               {"/l/2026/tracelog.txt", false},       // letter case counts
               {"/l/2026/20260305_1.txt", false}};
  for (const auto& k : kinds) EXPECT_EQ(manager::IsPlainTextLog(k.path), k.plainText) << k.path;
}

TEST_F(LogViewerTest, ChoosingStartsInTheYearFolderAndCancelChangesNothing) {
  // An empty answer stands for a cancelled dialog.
  env_.ui().QueueFileDialogAnswer(std::nullopt);
  form_.btnSelectClick();
  ASSERT_EQ(env_.ui().FileDialogs().size(), 1u);
  // The dialog gets the year folder with backslashes and no closing separator, unlike folder_.
  EXPECT_EQ(env_.ui().FileDialogs()[0].initial_folder, env_.install() + "Log\\2026");
  EXPECT_EQ(env_.ui().FileDialogs()[0].filter, "TEXT FILE|*.txt|ALL FILE|*.*");
  EXPECT_EQ(view_.path, "");
  EXPECT_TRUE(view_.statuses.empty());
}

TEST_F(LogViewerTest, PlainTextLogsAreShownAsStored) {
  // The file name alone would make this a communication log; the TraceLog folder makes it plain
  // text. Had it been decoded, the text would come out in brackets.
  const std::string stored = "[Information][2026-03-05 12:00:00] started\r\nQUJD\r\n";
  const std::string path = Write("TraceLog/20260305_1.txt", stored);
  Choose(path, form_);
  EXPECT_EQ(view_.path, path);
  EXPECT_EQ(view_.text, stored);
  EXPECT_FALSE(view_.save);
  EXPECT_TRUE(view_.refresh);
  EXPECT_EQ(view_.statuses, (std::vector<std::string>{"SDKM066", ""}));

  // The refresh reads the chosen path again. When the file has gone, the old text is cleared but
  // Refresh stays enabled, unlike after choosing a communication log that is missing.
  ASSERT_TRUE(platform::DefaultFileSystem().DeleteFile(path).ok());
  form_.btnRefreshClick();
  EXPECT_EQ(view_.text, "");
  EXPECT_EQ(env_.Boxes(), (std::vector<std::string>{"SDKM051: SDKM051"}));
  EXPECT_TRUE(view_.refresh);
}

TEST_F(LogViewerTest, CommunicationLogsAreDecodedEntryByEntry) {
  // An entry ends at LF, and the character before the LF is dropped whether or not it is a CR: AAA
  // with LF alone gives [AA]. Text after the last LF is no entry, so BBB with only a CR is not
  // shown. A line holding just a CR and a line holding nothing both give an empty entry.
  const struct {
    const char* name;
    const char* stored;
    const char* shown;
  } cases[] = {
      {"two entries", "AAA\r\nBB\r\n", "[AAA][BB]"},
      {"a last line without LF is left out", "AAA\r\nBBB\r", "[AAA]"},
      {"LF alone loses the line's last character", "AAA\nB\r\n", "[AA][B]"},
      {"empty lines", "\r\n\n", "[][]"},
      {"an empty log", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears what the last row left, so that its text and buttons cannot satisfy this one.
    // Assigning keeps the same object, the one form_ was built on.
    view_ = FakeLogView();
    Choose(Write("20260305_1.txt", c.stored), form_);
    EXPECT_EQ(view_.text, c.shown);
    EXPECT_TRUE(view_.save);
    EXPECT_TRUE(view_.refresh);
  }
  EXPECT_TRUE(env_.Boxes().empty());
  // Logs below the size limit are decoded into the form alone, with no file written beside them.
  EXPECT_FALSE(platform::DefaultFileSystem().Exists(folder_ + "20260305_1_plain.txt"));
}

TEST_F(LogViewerTest, EntriesLongerThanAReadStretchStayWhole) {
  // Ten characters more than one stretch, so the entry cannot fit in a single read; the short
  // entries around it show that its neighbours stay separate.
  const std::string entry(manager::kCommLogReadStretch + 10, 'x');
  Choose(Write("20260305_2.txt", "A\r\n" + entry + "\r\nB\r\n"), form_);
  EXPECT_EQ(view_.text, "[A][" + entry + "][B]");
}

TEST_F(LogViewerTest, AMissingCommunicationLogLeavesBothButtonsDisabled) {
  Choose(folder_ + "20260305_9.txt", form_);
  EXPECT_EQ(env_.Boxes(), (std::vector<std::string>{"SDKM051: SDKM051"}));
  EXPECT_FALSE(view_.save);
  EXPECT_FALSE(view_.refresh);
  EXPECT_EQ(view_.statuses.back(), "");
}

TEST_F(LogViewerTest, LogsFrom11MiBOnAreDecodedIntoThePlainFile) {
  // 11 * 1024 * 1024, the first size that goes to the plain file.
  const uint64_t limit = 11534336;
  // One entry filling the file up to the size, then its CR LF.
  const auto sized = [](uint64_t size) { return std::string(size - 2, 'Q') + "\r\n"; };

  Choose(Write("20260305_1.txt", sized(limit - 1)), form_);
  // The file has limit - 1 bytes; without CR LF that leaves limit - 3 characters, and the decoder
  // adds two brackets.
  EXPECT_EQ(view_.text.size(), limit - 3 + 2);
  EXPECT_TRUE(view_.save);

  // The plain file exists beforehand, so the comparison at the end shows that it is replaced and
  // not appended to.
  const std::string plain = Write("20260305_2_plain.txt", "older decoding, longer than the new");
  Choose(Write("20260305_2.txt", sized(limit)), form_);
  EXPECT_EQ(view_.text, "");
  EXPECT_FALSE(view_.save);
  // Nothing was loaded into the form, so there is nothing to save or refresh.
  EXPECT_FALSE(view_.refresh);
  EXPECT_EQ(env_.Boxes(), (std::vector<std::string>{"SDKM165  ;" + plain}));
  EXPECT_EQ(Read(plain), "[" + std::string(limit - 2, 'Q') + "]");
}

TEST_F(LogViewerTest, APlainFileThatCannotBeMadeShowsSdkm164) {
  // Only the plain file fails; the log itself can still be read.
  tools_test::FailingFileSystem fs(
      [](std::string_view path) { return path.find("_plain") != std::string_view::npos; });
  manager::LookLogFormCore form(view_, decoder_, fs, tools_test::FixedDay);
  // As many LFs as the limit has bytes, so the log just reaches the size that needs the plain
  // file. One byte less would be decoded into the form and never meet the failure.
  Choose(Write("20260305_1.txt", std::string(11534336, '\n')), form);
  EXPECT_EQ(env_.Boxes(), (std::vector<std::string>{"SDKM164: SDKM164"}));
  EXPECT_FALSE(view_.save);
  EXPECT_FALSE(view_.refresh);
  EXPECT_EQ(view_.statuses.back(), "");
}

TEST_F(LogViewerTest, TraditionalChineseSystemsSeeTraditionalText) {
  const std::string simplified = "\xBC\xF2\xCC\xE5";  // "简体" in code page 936
  // Returns the same text for whatever is stored, so the X in the log only has to make one entry.
  class ChineseDecoder : public manager::LogEntryDecoder {
   public:
    explicit ChineseDecoder(std::string text) : text_(std::move(text)) {}
    std::string DecryptText(const std::string&) override { return text_; }

   private:
    std::string text_;
  } chinese(simplified);
  manager::LookLogFormCore form(view_, chinese, platform::DefaultFileSystem(),
                                tools_test::FixedDay);
  const std::string path = Write("20260305_1.txt", "X\r\n");
  Choose(path, form);
  EXPECT_EQ(view_.text, simplified);

  // Code page 950 is in force only for the refresh. The previous settings return before the
  // checks, so a failed check cannot carry them into later tests.
  const auto previous = platform::SetTextSettingsOverride(
      platform::TextSettings{950, platform::kLangIdChineseTraditional});
  form.btnRefreshClick();
  platform::SetTextSettingsOverride(previous);
  EXPECT_EQ(view_.text, GBToBig5(simplified));
  // Guards the check above, which would also hold without a conversion if GBToBig5 left these
  // bytes as they are.
  EXPECT_NE(view_.text, simplified);
}

TEST_F(LogViewerTest, SavingWritesTheShownTextOrShowsSdkm050) {
  // Saving takes the text from the view, so no log has to be chosen first.
  view_.text = "line 1\r\nline 2";
  env_.ui().QueueFileDialogAnswer(std::nullopt);
  form_.btnSaveLogClick();
  EXPECT_TRUE(env_.Boxes().empty());

  const std::string target = folder_ + "saved.txt";
  env_.ui().QueueFileDialogAnswer(platform::FileDialogChoice{{target}, 1});
  form_.btnSaveLogClick();
  EXPECT_EQ(Read(target), view_.text);
  EXPECT_EQ(env_.ui().FileDialogs().back().default_extension, "txt");

  // Fails for every path, so the target that was written a moment ago cannot be written now.
  tools_test::FailingFileSystem fs([](std::string_view) { return true; });
  manager::LookLogFormCore failing(view_, decoder_, fs, tools_test::FixedDay);
  env_.ui().QueueFileDialogAnswer(platform::FileDialogChoice{{target}, 1});
  failing.btnSaveLogClick();
  // The boxes add up over the test: the cancelled save gave none, the successful one SDKM094 and
  // the failed one SDKM050.
  EXPECT_EQ(env_.Boxes(), (std::vector<std::string>{"SDKM094", "SDKM050: SDKM050"}));
}

}  // namespace
