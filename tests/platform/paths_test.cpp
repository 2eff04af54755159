/*
 * Covers path handling from pure text to the file system. The first tests take paths apart and
 * join them without touching a disk. The next resolve Windows-style paths against real folders,
 * whatever the letter case, and check that a remembered listing never hides a change. The last
 * ones find the program's own folder and the user's private temporary folder, where an unfit
 * folder has to be refused with a reason.
 */
#include "qvplatform/paths.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "qvplatform/log.h"
#include "scratch_folder.h"

namespace platform {
namespace {

TEST(PathTexts, SplitJoinAndCompareTreatBothSeparatorsAlike) {
  EXPECT_EQ(ToLinuxPath("Bin\\gdm.dll"), "Bin/gdm.dll");
  EXPECT_EQ(ToLinuxPath("SysData\\"), "SysData/");

  struct Split {
    std::string path, file, folder, extension;
  };
  const std::vector<Split> splits = {
      {"Bin\\gdm.dll", "gdm.dll", "Bin\\", ".dll"},
      {"/opt/qv/Bin/QVSDK.DLL", "QVSDK.DLL", "/opt/qv/Bin/", ".DLL"},
      {"SysData\\", "", "SysData\\", ""},
      {"a.b\\c", "c", "a.b\\", ""},
      {"mixed/a\\b.tar.gz", "b.tar.gz", "mixed/a\\", ".gz"},
      {".profile", ".profile", "", ""},
      {"plain", "plain", "", ""},
      {"", "", "", ""},
  };
  for (const Split& s : splits) {
    EXPECT_EQ(PathFileName(s.path), s.file) << s.path;
    EXPECT_EQ(PathFolder(s.path), s.folder) << s.path;
    EXPECT_EQ(PathExtension(s.path), s.extension) << s.path;
  }

  EXPECT_EQ(WithClosingSeparator("SysData"), "SysData/");
  // The added separator follows the one already in the path, and a slash is used if there is none.
  EXPECT_EQ(WithClosingSeparator("C\\SysData"), "C\\SysData\\");
  EXPECT_EQ(WithClosingSeparator("/opt/qv/"), "/opt/qv/");
  // Empty stays empty, since a lone "/" would name the root folder.
  EXPECT_EQ(WithClosingSeparator(""), "");
  EXPECT_EQ(JoinPath("/opt/qv/", "Bin\\gdm.dll"), "/opt/qv/Bin\\gdm.dll");
  // One separator joins the parts: the folder gets its slash and the leading backslash of the
  // second part is dropped.
  EXPECT_EQ(JoinPath("/opt/qv", "\\Bin\\gdm.dll"), "/opt/qv/Bin\\gdm.dll");
  EXPECT_EQ(JoinPath("Plugin\\", "conv.dll"), "Plugin\\conv.dll");
  EXPECT_EQ(JoinPath("", "gdm.dll"), "gdm.dll");

  EXPECT_TRUE(PathsEqual("Bin\\GDM.dll", "bin/gdm.DLL"));
  EXPECT_TRUE(PathsEqual("\xD6\xD0\\a", "\xD6\xD0/A"));
  EXPECT_FALSE(PathsEqual("Bin\\gdm.dll", "Bin\\gdm.dl"));
  EXPECT_FALSE(PathsEqual("Bin\\gdm.dll", "Bin_gdm.dll"));
  // The bytes differ by 0x20, as the two cases of an ASCII letter do, so careless folding would
  // call them equal.
  EXPECT_FALSE(PathsEqual("\xD6\xD0", "\xF6\xF0"));  // high bytes are not letters
}

class ResolvePathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(root_.path().empty());
    // The last name is two literals because "D" and "a" are hex digits and would be read as part
    // of the escape before them.
    for (const char* folder : {"Bin", "SysData", "Mixed",
                               "\xD6\xD0"
                               "Data"}) {
      ASSERT_EQ(::mkdir((root_.path() + folder).c_str(), 0755), 0);
    }
    // Three names that differ in letter case alone need a case-sensitive file system.
    for (const char* file : {"Bin/gdm.dll", "Mixed/abc.txt", "Mixed/Abc.txt", "Mixed/ABC.txt"}) {
      std::ofstream(root_.path() + file) << "x";
    }
    previous_sink_ =
        SetLogSink([this](LogLevel, std::string_view text) { warnings_.emplace_back(text); });
  }
  void TearDown() override { SetLogSink(previous_sink_); }

  platform_test::ScratchFolder root_;
  std::vector<std::string> warnings_;
  LogSink previous_sink_;
};

TEST_F(ResolvePathTest, TakesFirstCaseInsensitiveMatchAndKeepsCaseOfNewNames) {
  struct Case {
    std::string text;      // below the root, as the system writes it
    std::string resolved;  // below the root, as on disk
    bool warns;
  };
  // Each part is looked up in the folder found so far. An exact name wins, as "mixed\abc.txt"
  // shows by giving "abc.txt" and not "ABC.txt"; otherwise the first match in byte order is taken.
  // Once a part has no match, the rest is kept as written with only its separators changed.
  const std::vector<Case> cases = {
      {"Bin\\gdm.dll", "Bin/gdm.dll", false},
      {"bin\\GDM.DLL", "Bin/gdm.dll", true},
      {"SYSDATA\\", "SysData/", true},
      {"SysData\\", "SysData/", false},
      {"Mixed\\aBc.TXT", "Mixed/ABC.txt", true},  // "ABC" < "Abc" < "abc" in byte order
      {"mixed\\abc.txt", "Mixed/abc.txt", true},
      {"BIN\\New File.TXT", "Bin/New File.TXT", true},  // a new file keeps the text's case
      {"bin\\NewDir\\Sub\\x.txt", "Bin/NewDir/Sub/x.txt", true},
      {"Nothing\\bin\\gdm.dll", "Nothing/bin/gdm.dll", false},  // no match: the rest stays
      {"\xD6\xD0"
       "DATA\\",
       "\xD6\xD0"
       "Data/",
       true},
      {"bin\\gdm.dll\\x", "Bin/gdm.dll/x", true},  // a file is no folder to look into
      {"Bin\\New.txt", "Bin/New.txt", false},       // the folder exists as written
  };
  for (const Case& c : cases) {
    warnings_.clear();
    EXPECT_EQ(ResolvePath(root_.path() + c.text), root_.path() + c.resolved) << c.text;
    // One look-up warns once, however many parts differ: "bin\GDM.DLL" differs in both.
    EXPECT_EQ(warnings_.size(), c.warns ? 1u : 0u) << c.text;
  }
}

// A folder's listing is used again only while the folder is unchanged: a name made, renamed or
// removed there is found (or no longer found) at the next look-up, whether the folder had been
// unchanged for long before (its listing is kept) or had just changed (it is listed each time).
TEST_F(ResolvePathTest, ALookUpSeesEveryChangeOfItsFolder) {
  for (const bool long_unchanged : {true, false}) {
    const std::string folder = root_.path() + (long_unchanged ? "Old/" : "New/");
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    // A modification time of long ago (each time another): the folder's listing is kept.
    time_t long_ago = 1'000'000'000;
    const auto settle = [&] {
      if (!long_unchanged) return;
      // Each call sets a time not used before. Otherwise a changed folder could carry the same
      // time as its kept listing and look unchanged.
      ++long_ago;
      const timespec times[2] = {{long_ago, 0}, {long_ago, 0}};
      ASSERT_EQ(::utimensat(AT_FDCWD, folder.c_str(), times, 0), 0);
    };
    const std::string asked = folder + "FILE.txt";
    settle();
    // The folder is empty, so the name comes back as asked, and this look-up may leave an empty
    // listing behind.
    EXPECT_EQ(ResolvePath(asked), asked);
    std::ofstream(folder + "file.txt") << "x";
    // Creating the file moved the folder's modification time to the present, so the empty listing
    // no longer holds.
    EXPECT_EQ(ResolvePath(asked), folder + "file.txt");
    settle();
    EXPECT_EQ(ResolvePath(asked), folder + "file.txt");
    std::filesystem::rename(folder + "file.txt", folder + "File.TXT");
    EXPECT_EQ(ResolvePath(asked), folder + "File.TXT");
    settle();
    EXPECT_EQ(ResolvePath(asked), folder + "File.TXT");
    ASSERT_EQ(std::remove((folder + "File.TXT").c_str()), 0);
    EXPECT_EQ(ResolvePath(asked), asked);
    // A folder put in the place of another under the same name is listed afresh.
    std::filesystem::remove_all(folder);
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    std::ofstream(folder + "FiLe.txt") << "x";
    settle();
    EXPECT_EQ(ResolvePath(asked), folder + "FiLe.txt");
  }
}

TEST(ProgramFolder, IsTheFolderOfThisProgramWithClosingSlash) {
  const std::string folder = ProgramFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), '/');
  struct stat self, named;
  ASSERT_EQ(::stat("/proc/self/exe", &self), 0);
  // glibc gives the program's name without its folder; that name in the folder found must lead to
  // the same inode as /proc/self/exe.
  ASSERT_EQ(::stat((folder + program_invocation_short_name).c_str(), &named), 0);
  EXPECT_EQ(self.st_ino, named.st_ino);
}

class UserTempFolderTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(runtime_.path().empty()); }
  std::string Expected() const { return runtime_.path() + "qvsdk/"; }

  platform_test::ScratchRuntimeFolder runtime_;
};

TEST_F(UserTempFolderTest, CreatedPrivateUnderRuntimeFolder) {
  std::string folder;
  ASSERT_TRUE(UserTempFolder(&folder).ok());
  EXPECT_EQ(folder, Expected());
  struct stat st;
  ASSERT_EQ(::stat(folder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0700u);
  EXPECT_EQ(st.st_uid, ::geteuid());
  ASSERT_TRUE(UserTempFolder(&folder).ok());  // an existing one is taken again
}

TEST_F(UserTempFolderTest, ExistingReadableFolderIsMadePrivate) {
  ASSERT_EQ(::mkdir(Expected().c_str(), 0700), 0);
  // The mode given to mkdir is cut by the umask, while chmod sets exactly these bits.
  ASSERT_EQ(::chmod(Expected().c_str(), 0755), 0);
  std::string folder;
  ASSERT_TRUE(UserTempFolder(&folder).ok());
  struct stat st;
  ASSERT_EQ(::stat(folder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0700u);
}

TEST_F(UserTempFolderTest, UnsafeFoldersAreRefusedWithTheReason) {
  // Has no closing slash, because with one the path would name the link's target and not the link.
  const std::string path = runtime_.path() + "qvsdk";
  struct Case {
    const char* what;
    std::function<bool()> make;
    std::string reason;
  };
  const std::vector<Case> cases = {
      {"writable by others",
       [&] { return ::mkdir(path.c_str(), 0700) == 0 && ::chmod(path.c_str(), 0777) == 0; },
       "can be written by other users"},
      {"symbolic link",
       [&] {
         return ::mkdir((runtime_.path() + "elsewhere").c_str(), 0700) == 0 &&
                ::symlink((runtime_.path() + "elsewhere").c_str(), path.c_str()) == 0;
       },
       "is a symbolic link"},
      {"plain file", [&] { return std::ofstream(path).good(); }, "is not a folder"},
  };
  for (const Case& c : cases) {
    std::error_code ignored;
    // Clears what the last case left. For a symbolic link this removes the link and not the folder
    // it points to.
    std::filesystem::remove_all(path, ignored);
    ASSERT_TRUE(c.make()) << c.what;
    // On failure the caller's string must keep its value, so it starts with one that can be
    // recognised.
    std::string folder = "unchanged";
    const FsStatus status = UserTempFolder(&folder);
    EXPECT_FALSE(status.ok()) << c.what;
    EXPECT_NE(status.error().find(c.reason), std::string::npos) << status.error();
    EXPECT_NE(status.error().find(path), std::string::npos) << status.error();
    EXPECT_EQ(folder, "unchanged");
  }
}

TEST_F(UserTempFolderTest, FolderOfAnotherUserIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a folder to another user needs root";
  ASSERT_EQ(::mkdir(Expected().c_str(), 0700), 0);
  // The process is root here and could use the folder anyway, so the refusal must come from
  // comparing owners.
  ASSERT_EQ(::chown(Expected().c_str(), 4321, 4321), 0);
  std::string folder;
  const FsStatus status = UserTempFolder(&folder);
  EXPECT_FALSE(status.ok());
  EXPECT_NE(status.error().find("belongs to another user"), std::string::npos) << status.error();
}

TEST_F(UserTempFolderTest, FallsBackToTmpWithoutAnAbsoluteRuntimeFolder) {
  // /tmp is shared by all users, so the name carries the user's number: user 1000 gets
  // "/tmp/qvsdk-1000/".
  const std::string expected = "/tmp/qvsdk-" + std::to_string(::geteuid()) + "/";
  // A relative value is passed over like an empty one, since it would depend on the current
  // folder.
  for (const char* value : {"", "relative/run"}) {
    ::setenv("XDG_RUNTIME_DIR", value, 1);
    std::string folder;
    ASSERT_TRUE(UserTempFolder(&folder).ok()) << value;
    EXPECT_EQ(folder, expected);
  }
}

}  // namespace
}  // namespace platform
