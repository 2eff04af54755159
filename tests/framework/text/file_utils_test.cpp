// File utilities over the platform's file system, and the dialog routines through the fake user
// interface.
#include "framework/text/file_utils.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/fake_user_interface.h"
#include "platform/scoped_user_interface.h"
#include "qvplatform/code_page.h"
#include "qvplatform/file_system.h"
#include "qvplatform/literal_text.h"
#include "text_file_fixture.h"

namespace {

using platform::Cp936;
using platform::test_support::FakeUserInterface;
using platform::test_support::ScopedUserInterface;

// Pairs of label and pattern, all separated by bars. The entries are counted from 1, so entry 2 is
// "*.etxt".
const std::string kFilter = Cp936(u8"文本文件(*.txt)|*.txt|加密文本文件(*.etxt)|*.etxt");

using text_test::ReadBytes;
using text_test::WriteBytes;

// Refuses every write and every deletion, as a full or read-only disk would.
class RefusingFileSystem : public platform::ForwardingFileSystem {
 public:
  // All calls not overridden here go on to the real file system, so files can still be found and
  // listed while changes fail.
  RefusingFileSystem() : ForwardingFileSystem(platform::DefaultFileSystem()) {}
  platform::FsStatus WriteNewFile(std::string_view path, std::string_view, int) override {
    return platform::FsStatus::Error("refused " + std::string(path));
  }
  platform::FsStatus DeleteFile(std::string_view path) override {
    return platform::FsStatus::Error("refused " + std::string(path));
  }
};

using FileUtilsTest = text_test::TextFileTest;

TEST(FilePathTest, SuffixAndFileName) {
  // The suffix is whatever follows the last point of the whole path, in capitals. A point in a
  // folder name therefore counts when the file name has none.
  EXPECT_EQ(GetSuffix("C:\\a.b\\file"), "B\\FILE");
  EXPECT_EQ(GetSuffix("name."), "");
  EXPECT_EQ(GetSuffix("x.txt"), "TXT");
  EXPECT_EQ(GetSuffix("noext"), "");
  // With 0 the last extension is taken off, with 1 it stays. Both kinds of slash end the folder
  // part, and "c.tar.gz" loses only ".gz".
  EXPECT_EQ(GetFileName("C:\\dir\\report.pdf", 0), "report");
  EXPECT_EQ(GetFileName("C:\\dir\\report.pdf", 1), "report.pdf");
  EXPECT_EQ(GetFileName("C:\\dir\\README", 0), "README");
  EXPECT_EQ(GetFileName("/tmp/a.b/c.tar.gz", 0), "c.tar");
  EXPECT_EQ(GetFileName("plain", 0), "plain");
}

TEST(FilePathTest, FilterEntries) {
  EXPECT_EQ(GetFilterExtension(kFilter, 2), "etxt");
  EXPECT_EQ(GetFilterExtension(kFilter, 1), "txt");
  // An index outside the entries gives an empty text, at 0 as well as past the last one.
  EXPECT_EQ(GetFilterExtension(kFilter, 0), "");
  EXPECT_EQ(GetFilterExtension(kFilter, 3), "");
  EXPECT_EQ(GetFilterExtension("", 1), "");
  EXPECT_EQ(GetFilterExtension("All (*.*)|*.*", 1), "*");
  // Of several patterns in one entry the first one supplies the extension.
  EXPECT_EQ(GetFilterExtension("Pictures|*.png;*.jpg", 1), "png");

  // The extension is matched without regard to letter case, and a name that matches no entry falls
  // back to the first.
  EXPECT_EQ(DefaultFilterIndex(kFilter, "a.ETXT"), 2);
  EXPECT_EQ(DefaultFilterIndex(kFilter, "a.txt"), 1);
  EXPECT_EQ(DefaultFilterIndex(kFilter, "a.doc"), 1);
  EXPECT_EQ(DefaultFilterIndex(kFilter, "a"), 1);

  EXPECT_EQ(DefaultFilter(kFilter, "x.etxt"),
            Cp936(u8"加密文本文件(*.etxt)|*.etxt|文本文件(*.txt)|*.txt"));
  EXPECT_EQ(DefaultFilter(kFilter, "x.txt"), kFilter);
  EXPECT_EQ(DefaultFilter(kFilter, "x.doc"), kFilter);
  // The matching entry moves to the front and the others keep their order.
  EXPECT_EQ(DefaultFilter("A (*.a)|*.a|B (*.b)|*.b|C (*.c)|*.c", "x.B"),
            "B (*.b)|*.b|A (*.a)|*.a|C (*.c)|*.c");
}

TEST_F(FileUtilsTest, TextFilesGetCrLfLineEnds) {
  ASSERT_TRUE(WriteTextFile(Path("t.txt"), "a\r\nb\nc\rd"));
  // An LF without a CR gets one, an existing pair is not doubled, and a lone CR is left alone.
  EXPECT_EQ(ReadBytes(Path("t.txt")), "a\r\nb\r\nc\rd");
  ASSERT_TRUE(WriteTextFile(Path("empty.txt"), ""));
  EXPECT_TRUE(std::filesystem::exists(Path("empty.txt")));
  EXPECT_EQ(ReadBytes(Path("empty.txt")), "");

  ASSERT_TRUE(gdm_build::WriteTextFile(Path("g.txt"), "a\nb"));
  // The store build writes the bytes as they are, without changing line ends.
  EXPECT_EQ(ReadBytes(Path("g.txt")), "a\nb");
  ASSERT_TRUE(WriteBinaryFile(Path("b.bin"), std::string("x\0\ny", 4)));
  EXPECT_EQ(ReadBytes(Path("b.bin")), std::string("x\0\ny", 4));
}

TEST_F(FileUtilsTest, FailedWritesAreReportedInBothBuilds) {
  RefusingFileSystem refusing;
  EXPECT_FALSE(WriteTextFile(Path("t.txt"), "a", refusing));
  EXPECT_FALSE(WriteBinaryFile(Path("t.txt"), "a", refusing));
  EXPECT_FALSE(gdm_build::WriteTextFile(Path("t.txt"), "a", refusing));
  EXPECT_FALSE(gdm_build::WriteBinaryFile(Path("t.txt"), "a", refusing));
  // This one uses the real file system and fails because the folder does not exist.
  EXPECT_FALSE(WriteBinaryFile(Path("missing/t.txt"), "a"));
}

TEST_F(FileUtilsTest, ReadFromFile) {
  std::string content = "old";
  EXPECT_FALSE(ReadFromFile(Path("missing"), content, "rb"));
  // A failed read leaves the caller's text alone, while reading an empty file clears it.
  EXPECT_EQ(content, "old");
  WriteBytes(Path("empty"), "");
  EXPECT_TRUE(ReadFromFile(Path("empty"), content, "rb"));
  EXPECT_EQ(content, "");
  WriteBytes(Path("lines"), "a\r\nb");
  EXPECT_TRUE(ReadFromFile(Path("lines"), content, "rb"));
  EXPECT_EQ(content, "a\r\nb");
  // Text mode comes short on a CR LF pair, as the Windows run time's read does.
  content = "kept";
  EXPECT_FALSE(ReadFromFile(Path("lines"), content, "r"));
  EXPECT_EQ(content, "kept");
  WriteBytes(Path("plain"), "a\nb");
  // Without a CR LF pair the text mode reads the whole file and succeeds.
  EXPECT_TRUE(ReadFromFile(Path("plain"), content, "rt"));
  EXPECT_EQ(content, "a\nb");
  EXPECT_FALSE(ReadFromFile(Path("plain"), content, "wb"));
  // The refused write mode must not have opened the file, since that would have emptied it.
  EXPECT_EQ(ReadBytes(Path("plain")), "a\nb");
}

TEST_F(FileUtilsTest, FoldersAndFiles) {
  EXPECT_TRUE(CreateDir(Path("one")));
  EXPECT_FALSE(CreateDir(Path("one")));        // exists already
  EXPECT_FALSE(CreateDir(Path("two/three")));  // one level only
  EXPECT_TRUE(IsFileExist(Path("one")));
  WriteBytes(Path("one/f"), "x");
  EXPECT_TRUE(IsFileExist(Path("ONE\\F")));  // Windows form, letter case folded
  EXPECT_TRUE(RemoveFile(Path("one/f")));
  EXPECT_FALSE(RemoveFile(Path("one/f")));
  EXPECT_FALSE(IsFileExist(Path("one/f")));
}

TEST_F(FileUtilsTest, DeleteDirEmptiesTreesAndNeverEntersLinks) {
  const std::string top = Path("top/");
  std::filesystem::create_directories(top + "sub/deeper");
  WriteBytes(top + "readonly.txt", "r");
  // The owner may not write this file, yet the deletion below has to remove it.
  std::filesystem::permissions(top + "readonly.txt", std::filesystem::perms::owner_read);
  WriteBytes(top + "sub/a", "a");
  WriteBytes(top + "sub/deeper/b", "b");
  std::filesystem::create_directories(Path("outside"));
  WriteBytes(Path("outside/keep"), "k");
  // The link leads to a folder outside the tree. Following it would delete the file kept there.
  std::filesystem::create_directory_symlink(Path("outside"), top + "link");

  // With false the folder is emptied but stays, with true it goes as well.
  EXPECT_TRUE(DeleteDir(top, false));
  EXPECT_TRUE(std::filesystem::exists(top));
  EXPECT_TRUE(std::filesystem::is_empty(top));
  EXPECT_EQ(ReadBytes(Path("outside/keep")), "k");  // the link went, its target stayed

  WriteBytes(top + "again", "x");
  EXPECT_TRUE(DeleteDir(top, true));
  EXPECT_FALSE(std::filesystem::exists(top));
  EXPECT_FALSE(DeleteDir(top, true));  // nothing to list
}

TEST_F(FileUtilsTest, DeleteDirReportsEntriesThatRemain) {
  const std::string top = Path("top/");
  std::filesystem::create_directories(top + "sub");
  WriteBytes(top + "sub/a", "a");
  RefusingFileSystem refusing;
  // The file two levels down cannot be deleted, and the failure has to travel up to the result for
  // the top folder.
  EXPECT_FALSE(DeleteDir(top, true, refusing));
  EXPECT_TRUE(std::filesystem::exists(top + "sub/a"));
}

// Answers are queued before each call, and the fake user interface records what the dialogs were
// asked for. The interface is declared before the scope that installs it, because members are
// initialised in that order and the scope needs it.
class FileDialogTest : public FileUtilsTest {
 protected:
  std::shared_ptr<FakeUserInterface> ui_ = std::make_shared<FakeUserInterface>();
  ScopedUserInterface scoped_{ui_};
  platform::ScopedTextSettings gb_{{936, 2052}};
};

TEST_F(FileDialogTest, OpenStartsFromTheDefaultPath) {
  WriteBytes(Path("a.etxt"), "x");
  ui_->QueueFileDialogAnswer(platform::FileDialogChoice{{Path("a.etxt")}, 2});
  EXPECT_EQ(OpenFileDlg(7, false, kFilter, Path("a.etxt"), false), Path("a.etxt"));
  ui_->QueueFileDialogAnswer(std::nullopt);
  // The default file does not exist, so its folder is handed on as the starting point and the name
  // is left out.
  EXPECT_EQ(OpenFileDlg(0, false, kFilter, Path("gone/b.txt"), false), "");
  // No answer is queued for this call, and it ends like a cancelled dialog. A default path that is
  // a folder becomes the starting folder.
  EXPECT_EQ(OpenFileDlg(0, false, kFilter, scratch_.path(), false), "");

  const auto requests = ui_->FileDialogs();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].kind, platform::FileDialogKind::kOpen);
  EXPECT_EQ(requests[0].file_name, Path("a.etxt"));
  EXPECT_EQ(requests[0].filter, kFilter);
  // The index follows from the extension of the default path, whose ".etxt" is the second entry.
  EXPECT_EQ(requests[0].filter_index, 2);
  EXPECT_EQ(requests[0].owner, 7u);
  EXPECT_EQ(requests[1].initial_folder, Path("gone/"));
  EXPECT_EQ(requests[1].file_name, "");
  EXPECT_EQ(requests[2].initial_folder, scratch_.path());
}

TEST_F(FileDialogTest, MultiSelectionJoinsFolderAndNames) {
  ui_->QueueFileDialogAnswer(platform::FileDialogChoice{{Path("a.txt"), Path("b.txt")}, 1});
  // Several files come back as one text: the folder without its final slash, then the bare names,
  // all joined by bars.
  EXPECT_EQ(OpenFileDlg(0, false, kFilter, "", true),
            scratch_.path().substr(0, scratch_.path().size() - 1) + "|a.txt|b.txt");
  EXPECT_TRUE(ui_->FileDialogs()[0].multi_select);
}

TEST_F(FileDialogTest, SaveAppendsTheSelectedExtension) {
  ui_->QueueFileDialogAnswer(platform::FileDialogChoice{{Path("report")}, 2});
  // The chosen name has no extension, so the one of the selected entry 2 is added.
  EXPECT_EQ(OpenFileDlg(0, true, kFilter, Path("report"), false), Path("report.etxt"));
  // For saving, the default name is passed on although no such file exists, unlike for opening.
  EXPECT_EQ(ui_->FileDialogs()[0].file_name, Path("report"));

  ui_->QueueFileDialogAnswer(platform::FileDialogChoice{{Path("report.ETXT")}, 2});
  // An extension that differs only in letter case is accepted, so nothing is appended.
  EXPECT_EQ(OpenFileDlg(0, true, kFilter, "", false), Path("report.ETXT"));

  ui_->QueueFileDialogAnswer(platform::FileDialogChoice{{Path("any")}, 1});
  // The pattern "*.*" yields "*" as its extension, which is appended literally.
  EXPECT_EQ(OpenFileDlg(0, true, "All (*.*)|*.*", "", false), Path("any.*"));

  ui_->QueueFileDialogAnswer(platform::FileDialogChoice{{Path("raw")}, 1});
  // Without a filter there is no extension to add.
  EXPECT_EQ(OpenFileDlg(0, true, "", "", false), Path("raw"));
  // None of the chosen files exists, so no question about replacing was asked.
  EXPECT_TRUE(ui_->MessageBoxes().empty());
}

TEST_F(FileDialogTest, SaveAsksBeforeReplacingAnExistingFile) {
  WriteBytes(Path("old.txt"), "old");
  ui_->QueueFileDialogAnswer(platform::FileDialogChoice{{Path("old.txt")}, 1});
  ui_->QueueMessageBoxAnswer(platform::MessageBoxButton::kCancel);
  // Cancelling the question gives an empty path, as if no file had been chosen, and keeps the
  // file.
  EXPECT_EQ(OpenFileDlg(0, true, kFilter, "", false), "");
  EXPECT_TRUE(std::filesystem::exists(Path("old.txt")));

  ui_->QueueFileDialogAnswer(platform::FileDialogChoice{{Path("old.txt")}, 1});
  ui_->QueueMessageBoxAnswer(platform::MessageBoxButton::kOk);
  EXPECT_EQ(OpenFileDlg(0, true, kFilter, "", false), Path("old.txt"));
  // On consent the routine itself deletes the old file before it returns the path, so the old
  // contents are gone even if the caller then writes nothing.
  EXPECT_FALSE(std::filesystem::exists(Path("old.txt")));

  const auto boxes = ui_->MessageBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, Path("old.txt") + Cp936(u8"文件存在，是否要覆盖？"));
  EXPECT_EQ(boxes[0].caption, "");
  EXPECT_EQ(boxes[0].icon, platform::MessageBoxIcon::kError);
  EXPECT_EQ(boxes[0].buttons, platform::MessageBoxButtons::kOkCancel);
}

TEST_F(FileDialogTest, SaveReportsAFileThatCannotBeReplaced) {
  // Comes after the fixture's settings and takes their place, so the boxes speak English here.
  platform::ScopedTextSettings english({1252, 1033});
  WriteBytes(Path("busy.txt"), "busy");
  RefusingFileSystem refusing;
  ui_->QueueFileDialogAnswer(platform::FileDialogChoice{{Path("busy.txt")}, 1});
  ui_->QueueMessageBoxAnswer(platform::MessageBoxButton::kOk);
  // The deletion is refused after the user agreed. A second box reports it and the path comes back
  // empty, so the caller does not go on to save.
  EXPECT_EQ(OpenFileDlg(0, true, kFilter, "", false, refusing), "");
  const auto boxes = ui_->MessageBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, Path("busy.txt") + " exists, do you want to replace it?");
  EXPECT_EQ(boxes[1].text, "Fail to replace the file " + Path("busy.txt") +
                               ", is it being used by other programs?");
  EXPECT_EQ(boxes[1].buttons, platform::MessageBoxButtons::kOk);
}

TEST_F(FileDialogTest, FolderBrowser) {
  std::string folder = "/start";
  ui_->QueueFolderDialogAnswer(std::string("/chosen"));
  EXPECT_TRUE(GetDirectory(3, folder, "Pick"));
  // The chosen folder gets a final slash, so that a file name can be appended directly.
  EXPECT_EQ(folder, "/chosen/");
  ui_->QueueFolderDialogAnswer(std::nullopt);
  EXPECT_FALSE(GetDirectory(3, folder, "Pick"));
  // Cancelling leaves the caller's folder as it was.
  EXPECT_EQ(folder, "/chosen/");
  const auto requests = ui_->FolderDialogs();
  ASSERT_EQ(requests.size(), 2u);
  // The folder passed in is where the browser starts, before the choice overwrites it.
  EXPECT_EQ(requests[0].initial_folder, "/start");
  EXPECT_EQ(requests[0].title, "Pick");
  EXPECT_EQ(SetSelProc(0, 1, 0, 0), 0);
}

TEST(CurrentDirTest, IsTheProcessFolder) {
  EXPECT_EQ(GetCurrentDir(), std::filesystem::current_path().string());
}

}  // namespace
