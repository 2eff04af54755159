// The file-system calls for files from outside the system's control: entries told without
// following links, regular files opened without following a link or waiting on a FIFO, and a
// tree's folders and files made without writing through a link planted in it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "qvplatform/file_system.h"
#include "qvplatform/log.h"
#include "scratch_folder.h"

namespace platform {
namespace {

// Gives each test an empty "tree" to work in and an "elsewhere" folder that planted links aim at.
// Writing through a link would show up as a change in "elsewhere".
class LinkSafeFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // With an empty path, At("tree") would be relative and the tests would write into the current
    // folder.
    ASSERT_FALSE(scratch_.path().empty());
    // The sink captures this fixture, so TearDown has to put the former sink back before the
    // fixture is destroyed.
    previous_sink_ =
        SetLogSink([this](LogLevel, std::string_view text) { log_ += std::string(text) + "\n"; });
    ASSERT_TRUE(fs_.CreateFolder(At("tree")).ok());
    ASSERT_TRUE(fs_.CreateFolder(At("elsewhere")).ok());
    ASSERT_TRUE(fs_.WriteFile(At("elsewhere/secret"), "secret").ok());
  }
  void TearDown() override { SetLogSink(previous_sink_); }

  std::string At(const std::string& relative) const { return scratch_.path() + relative; }
  // The target is stored as given while the link's name goes through At. It need not exist, which
  // the dangling link relies on.
  void Link(const std::string& target, const std::string& link) {
    ASSERT_EQ(::symlink(target.c_str(), At(link).c_str()), 0) << link;
  }
  void Fifo(const std::string& name) { ASSERT_EQ(::mkfifo(At(name).c_str(), 0600), 0) << name; }
  std::string Read(const std::string& relative) {
    std::string bytes;
    // A failed read becomes a text that no test file holds, so the comparison fails and shows what
    // happened.
    return fs_.ReadFile(At(relative), &bytes).ok() ? bytes : "<missing>";
  }
  EntryKind Kind(const std::string& relative) {
    // A defined starting value, because a failed KindOf is reported without stopping and kind is
    // still returned.
    EntryKind kind = EntryKind::kOther;
    EXPECT_TRUE(fs_.KindOf(At(relative), &kind).ok()) << relative;
    return kind;
  }
  // What lies in the folder the planted links point to: it must never change.
  void ExpectElsewhereUntouched() {
    std::vector<FolderEntry> entries;
    ASSERT_TRUE(fs_.ListFolder(At("elsewhere"), &entries).ok());
    // The whole listing is compared, so an added file fails as surely as a lost one.
    EXPECT_EQ(entries, (std::vector<FolderEntry>{{"secret", false}}));
    EXPECT_EQ(Read("elsewhere/secret"), "secret");
  }

  platform_test::ScratchFolder scratch_;
  FileSystem& fs_ = DefaultFileSystem();
  LogSink previous_sink_;
  std::string log_;
};

TEST_F(LinkSafeFilesTest, EntriesAreToldAndOnlyRegularFilesOpenedWithoutFollowingLinks) {
  ASSERT_TRUE(fs_.WriteFile(At("tree/file"), "0123456789").ok());
  Link(At("elsewhere/secret"), "tree/file-link");
  Link(At("elsewhere"), "tree/folder-link");
  Link("/dev/zero", "tree/zero-link");
  Fifo("tree/fifo");
  // A FIFO with a writer that never writes: a read of it would wait for ever.
  const int writer = ::open(At("tree/fifo").c_str(), O_RDWR | O_NONBLOCK);
  // On Linux, O_RDWR opens a FIFO with no other process at its far end. O_WRONLY with O_NONBLOCK
  // would fail here for want of a reader.
  ASSERT_GE(writer, 0);

  const struct {
    const char* name;
    EntryKind kind;
    const char* refusal;  // the end of OpenRegularFile's error text; empty: it opens
  } cases[] = {
      {"tree/file", EntryKind::kFile, ""},
      {"tree/file-link", EntryKind::kLink, "is a symbolic link"},
      {"tree/folder-link", EntryKind::kLink, "is a symbolic link"},
      {"tree/zero-link", EntryKind::kLink, "is a symbolic link"},
      {"tree/fifo", EntryKind::kOther, "is not a regular file"},
      {"tree", EntryKind::kFolder, "is not a regular file"},
      {"tree/absent", EntryKind::kMissing, "No such file or directory"},
      {"tree/file/below", EntryKind::kMissing, "Not a directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // KindOf succeeds even for a missing entry, reporting kMissing; opening the same name is an
    // error.
    EXPECT_EQ(Kind(c.name), c.kind);
    std::unique_ptr<RegularFile> file;
    const FsStatus opened = fs_.OpenRegularFile(At(c.name), &file);
    if (*c.refusal == '\0') {
      ASSERT_TRUE(opened.ok()) << opened.error();
      EXPECT_EQ(file->Size(), 10u);
      std::string bytes;
      // The arguments are offset and length: four bytes from offset 3 of "0123456789" are "3456".
      ASSERT_TRUE(file->Read(3, 4, &bytes).ok());
      EXPECT_EQ(bytes, "3456");
      // Reading past the end is no error: from offset 8 just two of the 100 bytes exist, and they
      // replace the earlier contents of bytes.
      ASSERT_TRUE(file->Read(8, 100, &bytes).ok());
      EXPECT_EQ(bytes, "89");
    } else {
      ASSERT_FALSE(opened.ok());
      // The message must name the full path, and the next check compares its ending, so the reason
      // has to come last.
      EXPECT_NE(opened.error().find(At(c.name)), std::string::npos) << opened.error();
      EXPECT_EQ(opened.error().substr(opened.error().size() - std::string(c.refusal).size()),
                c.refusal);
      EXPECT_EQ(file, nullptr);
    }
  }
  ::close(writer);
}

TEST_F(LinkSafeFilesTest, ATreeIsMadeInPlaceOfPlantedLinksAndNeverWrittenThrough) {
  // Links planted where the tree's folders and files belong, on every level.
  Link(At("elsewhere"), "tree/Bin");
  ASSERT_TRUE(fs_.CreateFolder(At("tree/Data")).ok());
  Link(At("elsewhere/secret"), "tree/Data/file.txt");
  Link(At("elsewhere"), "tree/Data/Sub");
  // Creating a file through a dangling link would make its target, so elsewhere/missing must still
  // be absent afterwards.
  Link(At("elsewhere/missing"), "tree/dangling");

  ASSERT_TRUE(fs_.CreateFolderInTree(At("tree"), "Bin").ok());
  ASSERT_TRUE(fs_.WriteFileInTree(At("tree"), "Bin/prog", "program", 0755).ok());
  // Tree paths take a backslash as a separator too. Replacing the link must leave the "secret"
  // file it points to as it was.
  ASSERT_TRUE(
      fs_.WriteFileInTree(At("tree"), "Data\\file.txt", "data", FileSystem::kKeepMode).ok());
  // Two folders are needed on the way: the link "Sub" gives way to a real folder, and "deep" is
  // made new.
  ASSERT_TRUE(fs_.WriteFileInTree(At("tree"), "Data/Sub/deep/x", "deep", 0644).ok());
  ASSERT_TRUE(fs_.WriteFileInTree(At("tree"), "dangling", "made", 0600).ok());

  ExpectElsewhereUntouched();
  EXPECT_FALSE(fs_.Exists(At("elsewhere/missing")));
  EXPECT_EQ(Kind("tree/Bin"), EntryKind::kFolder);
  EXPECT_EQ(Kind("tree/Data/Sub"), EntryKind::kFolder);
  for (const char* file :
       {"tree/Bin/prog", "tree/Data/file.txt", "tree/Data/Sub/deep/x", "tree/dangling"}) {
    EXPECT_EQ(Kind(file), EntryKind::kFile) << file;
  }
  EXPECT_EQ(Read("tree/Bin/prog"), "program");
  EXPECT_EQ(Read("tree/Data/file.txt"), "data");
  EXPECT_EQ(Read("tree/Data/Sub/deep/x"), "deep");
  struct stat st;
  ASSERT_EQ(::stat(At("tree/Bin/prog").c_str(), &st), 0);
  // The mask drops the file type bits and keeps the permissions with the set-id and sticky bits.
  EXPECT_EQ(st.st_mode & 07777, 0755u);
  ASSERT_EQ(::stat(At("tree/dangling").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_NE(log_.find("removed the symbolic link \"" + At("tree/Bin") + "\""), std::string::npos)
      << log_;
  std::vector<FolderEntry> entries;
  ASSERT_TRUE(fs_.ListFolder(At("tree/Data"), &entries).ok());
  // The two are "file.txt" and "Sub"; a temporary file left beside them would make three.
  EXPECT_EQ(entries.size(), 2u) << "no temporary file stays";
}

TEST_F(LinkSafeFilesTest, TreeCallsKeepBelowTheRootAndMatchLetterCase) {
  ASSERT_TRUE(fs_.CreateFolder(At("tree/Bin")).ok());
  // Mode 0700 differs from the other modes used here, so a rewrite that lost the old bits would be
  // noticed.
  ASSERT_TRUE(fs_.WriteFile(At("tree/Bin/Prog"), "old", 0700).ok());
  // An existing entry of another letter case is the one written; its bits are kept.
  ASSERT_TRUE(fs_.WriteFileInTree(At("tree"), "BIN/prog", "new", FileSystem::kKeepMode).ok());
  EXPECT_EQ(Read("tree/Bin/Prog"), "new");
  std::vector<FolderEntry> entries;
  ASSERT_TRUE(fs_.ListFolder(At("tree"), &entries).ok());
  EXPECT_EQ(entries, (std::vector<FolderEntry>{{"Bin", true}})) << "no second folder";
  struct stat st;
  ASSERT_EQ(::stat(At("tree/Bin/Prog").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0700u);

  // The paths climb out at once, climb out after going down, are absolute, or are empty. "./x"
  // would stay inside the tree but is refused as well.
  for (const char* relative : {"../elsewhere/secret", "Bin/../../x", "/tmp/x", "", "./x"}) {
    SCOPED_TRACE(relative);
    EXPECT_FALSE(fs_.WriteFileInTree(At("tree"), relative, "x", 0644).ok());
    EXPECT_FALSE(fs_.CreateFolderInTree(At("tree"), relative).ok());
  }
  ExpectElsewhereUntouched();
  ASSERT_TRUE(fs_.ListFolder(At("tree"), &entries).ok());
  // The one entry is "Bin", made at the start.
  EXPECT_EQ(entries.size(), 1u) << "nothing made of the refused paths";
  // A regular file where a folder belongs is not removed.
  const FsStatus blocked = fs_.WriteFileInTree(At("tree"), "Bin/Prog/x", "x", 0644);
  ASSERT_FALSE(blocked.ok());
  EXPECT_NE(blocked.error().find("is not a folder"), std::string::npos) << blocked.error();
  // Unlike a planted link, the file in the way keeps its place and its contents.
  EXPECT_EQ(Read("tree/Bin/Prog"), "new");
}

}  // namespace
}  // namespace platform
