// The installer's text functions and system utilities, from tables of cases.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>

#include "installation/test_installation.h"
#include "qvplatform/file_system.h"
#include "qvplatform/paths.h"
#include "setup/copy_worker.h"
#include "setup/main_wnd.h"
#include "setup/registry_key.h"
#include "setup/system_folders.h"
#include "setup/system_utilities.h"
#include "setup/text_functions.h"

namespace {

// Checks the installer's helper functions one by one, mostly by looping over a table of inputs and
// expected results and naming the input when a check fails. Text, version and progress functions
// are called directly. Functions that work on files go through the SetupFiles fixture, which
// places names under a test installation's root. The comparison tests set file times after
// writing, because writing a file renews its time.
TEST(SetupText, ReplaceAll) {
  struct Case {
    const char* text;
    const char* search;
    const char* replacement;
    bool all;
    const char* expected;
  };
  const Case cases[] = {
      {"##Next", "##", "&", true, "&Next"},
      {"a##b##c", "##", "&", false, "a&b##c"},
      {"aaa", "a", "aa", true, "aaaaaa"},  // inserted text is never searched again
      {"x_$Entx", "_$Ent", "\r\n", true, "x\r\nx"},
      {"none", "##", "&", true, "none"},
      {"", "a", "b", true, ""},
  };
  for (const Case& c : cases) {
    // The case is repeated with C strings, std::string objects and a mix of both, so that the kind
    // of argument cannot change the result.
    EXPECT_EQ(ReplaceAll(c.text, c.search, c.replacement, c.all), c.expected) << c.text;
    EXPECT_EQ(
        ReplaceAll(std::string(c.text), std::string(c.search), std::string(c.replacement), c.all),
        c.expected);
    EXPECT_EQ(ReplaceAll(c.text, c.search, std::string(c.replacement), c.all), c.expected);
  }
}

TEST(SetupText, CaseAndExtension) {
  EXPECT_EQ(ToUpper("C:\\sysprop\\a1.txt"), "C:\\SYSPROP\\A1.TXT");
  // The two bytes above 0x7F come back unchanged while the ASCII letters around them are lowered.
  EXPECT_EQ(ToLower("C:\\SysProp\\\xC4\xE3.TXT"), "c:\\sysprop\\\xC4\xE3.txt");
  // The last dot of the whole path counts, even one in a folder name, so the result can contain a
  // separator.
  EXPECT_EQ(GetFileExtension("C:\\a.b\\file"), "b\\file");
  EXPECT_EQ(GetFileExtension("C:\\dir\\file"), "");
  EXPECT_EQ(GetFileExtension("SETUP.EXE"), "EXE");
}

TEST(SetupText, FileTimeToTextIsLocalTimeInFourteenDigits) {
  const std::time_t when = 1'200'000'000;  // 2008-01-10 21:20:00 UTC
  std::tm local{};
  // The expected text goes through the machine's own time zone, so the test holds wherever it
  // runs.
  localtime_r(&when, &local);
  char expected[32];
  std::strftime(expected, sizeof expected, "%Y%m%d%H%M%S", &local);
  // A file time counts 100 ns ticks from 1601, which lies 11,644,473,600 seconds before 1970. Here
  // (1,200,000,000 + 11,644,473,600) * 10,000,000 gives 128,444,736,000,000,000.
  const uint64_t fileTime = (static_cast<uint64_t>(when) + 11'644'473'600ull) * 10'000'000ull;
  EXPECT_EQ(FileTimeToText(fileTime), expected);
}

TEST(SetupText, FileVersionComesFromTheModulesVersionSection) {
  EXPECT_FALSE(GetFileVersionText(QV_QVCRYPT_MODULE).empty());
  // A file without a version section and a file that does not exist both give an empty text, so a
  // caller cannot tell them apart by it.
  EXPECT_EQ(GetFileVersionText(std::string(QV_SOURCE_DIR) + "/README.md"), "");
  EXPECT_EQ(GetFileVersionText("/nonexistent"), "");
}

TEST(SetupUtilities, SplitString) {
  struct Case {
    const char* text;
    const char* separator;
    std::vector<std::string> expected;
  };
  // The separator matches only as a whole: " ;" splits "A=1 ;B=2 ;" but leaves "a;b" in one piece.
  // A closing separator leaves an empty last entry, and an empty text gives one empty entry, not
  // an empty list.
  const Case cases[] = {
      {"A=1 ;B=2 ;", " ;", {"A=1", "B=2", ""}},
      {"a;b;", ";", {"a", "b", ""}},
      {"", " ;", {""}},
      {"one", " ;", {"one"}},
      {"a;b", " ;", {"a;b"}},
  };
  for (const Case& c : cases) {
    // The stale entry must be gone afterwards: SplitString replaces the list's contents and does
    // not append to them.
    std::vector<std::string> list{"stale"};
    SplitString(c.text, list, c.separator);
    EXPECT_EQ(list, c.expected) << c.text;
  }
}

TEST(SetupUtilities, RootKeysLanguagesAndVersionCodes) {
  // Names match exactly, case included, and an unmatched name falls back to the local machine.
  // That is why "HKEY_USER" reaches the users' root while "HKEY_USERS" and the lower-case spelling
  // do not.
  const std::pair<const char*, platform::RegRoot> roots[] = {
      {"HKEY_LOCAL_MACHINE", platform::kHKeyLocalMachine},
      {"", platform::kHKeyLocalMachine},
      {"HKEY_CLASSES_ROOT", kHKeyClassesRoot},
      {"HKEY_CURRENT_USER", platform::kHKeyCurrentUser},
      {"HKEY_USER", kHKeyUsers},
      {"HKEY_CURRENT_CONFIG", kHKeyCurrentConfig},
      {"HKEY_USERS", platform::kHKeyLocalMachine},
      {"hkey_current_user", platform::kHKeyLocalMachine},
  };
  for (const auto& [name, root] : roots) EXPECT_EQ(GetRootKey(name), root) << name;

  // Identifiers may share a section: 1028, 3076 and 4100 lead to CHSBIG5.
  const std::pair<uint16_t, const char*> languages[] = {
      {2052, "CHS"}, {1028, "CHSBIG5"}, {3076, "CHSBIG5"}, {4100, "CHSBIG5"}, {1033, "ENG"}};
  for (const auto& [id, language] : languages) EXPECT_EQ(GetInstallLanguage(id), language) << id;

  struct Version {
    int platformId, major, minor, code;
  };
  // On platform 1 the minor number is added as it stands, so 4.10 gives 410; on platform 2 it
  // counts tenfold, so 5.1 gives 510. Platform 2 below 5.0 gives 499 for both 3.51 and 4.0, just
  // under the 500 of 5.0. The other combinations, such as 4.3 on platform 1 or 6.0 on platform 2,
  // give -1.
  const Version versions[] = {{1, 4, 0, 400}, {1, 4, 10, 410}, {1, 4, 90, 490}, {1, 4, 3, -1},
                              {2, 4, 0, 499}, {2, 3, 51, 499}, {2, 5, 0, 500},  {2, 5, 1, 510},
                              {2, 5, 2, 520}, {2, 6, 0, -1},   {2, 6, 2, -1},   {3, 5, 0, -1}};
  for (const Version& v : versions) {
    EXPECT_EQ(setup::WinVersionCode(v.platformId, v.major, v.minor), v.code)
        << v.platformId << " " << v.major << "." << v.minor;
  }
  EXPECT_EQ(setup::GetWinVersion(), -1);
}

TEST(SetupUtilities, SysDateTextHasNoLeadingZeros) {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  // The date is taken in UTC. tm_year counts from 1900 and tm_mon from 0, and to_string pads
  // nothing: 5 March 2024 would read 2024-3-5.
  EXPECT_EQ(GetSysDateText(), std::to_string(utc.tm_year + 1900) + "-" +
                                  std::to_string(utc.tm_mon + 1) + "-" +
                                  std::to_string(utc.tm_mday));
}

class SetupFiles : public ::testing::Test {
 protected:
  // The name is appended to root() as it is; no separator is put between them.
  std::string Path(const std::string& name) { return installation_.root() + name; }
  void Write(const std::string& name, const std::string& content) {
    // The file's folder is made first, so a test can name a nested path such as
    // "tree/sub/deeper/c" straight away.
    ASSERT_TRUE(fs_.CreateFolder(std::string(platform::PathFolder(Path(name)))).ok());
    ASSERT_TRUE(fs_.WriteFile(Path(name), content).ok());
  }
  std::string Read(const std::string& name) {
    std::string content;
    return fs_.ReadFile(Path(name), &content).ok() ? content : "<missing>";
  }
  void SetTime(const std::string& name, std::chrono::seconds sinceEpoch) {
    // File times have a clock of their own, whose epoch need not be 1970, so the Unix seconds are
    // converted before they are set.
    std::filesystem::last_write_time(Path(name),
                                     std::filesystem::file_time_type::clock::from_sys(
                                         std::chrono::sys_time<std::chrono::seconds>(sinceEpoch)));
  }

  qvtest::TestInstallation installation_;
  platform::FileSystem& fs_ = platform::DefaultFileSystem();
};

TEST_F(SetupFiles, WriteToFileInTextModeWritesEveryLineFeedAsCarriageReturnAndLineFeed) {
  // The length 8 is passed because the text contains a NUL, at which a plain literal would end.
  // Text mode puts a carriage return before each line feed even where one already stands, so
  // "\r\n" becomes "\r\r\n" and the 8 bytes become 10.
  ASSERT_TRUE(WriteToFile(Path("t.txt"), std::string("a\nb\r\nc\0d", 8), "w+t"));
  EXPECT_EQ(Read("t.txt"), std::string("a\r\nb\r\r\nc\0d", 10));
  ASSERT_TRUE(WriteToFile(Path("b.bin"), "a\nb", "w+b"));
  EXPECT_EQ(Read("b.bin"), "a\nb");
  // WriteToFile makes no missing folders; it reports failure instead.
  EXPECT_FALSE(WriteToFile(Path("missing/folder/x"), "x", "w+t"));
}

TEST_F(SetupFiles, FolderSizeAndRemoval) {
  Write("tree/a", "12345");
  Write("tree/sub/b", "123");
  Write("tree/sub/deeper/c", "");
  Write("tree/sub/deeper/d", "1");
  // 5 + 3 + 0 + 1 bytes: the files of all levels are added up, and the folders themselves count
  // nothing.
  EXPECT_EQ(GetFolderSize(Path("tree")), 9u);
  EXPECT_EQ(GetFolderSize(Path("none")), 0u);
  // A link inside the tree goes as a link; what it points at stays.
  Write("kept/k", "k");
  std::filesystem::create_directory_symlink(Path("kept"), Path("tree/link"));
  RemoveFolder(Path("tree"));
  EXPECT_FALSE(std::filesystem::exists(Path("tree")));
  EXPECT_EQ(Read("kept/k"), "k");
}

TEST_F(SetupFiles, SameBinaryTest) {
  // Counted from a whole minute, 30 seconds stay within it and 60 reach the next. From the middle
  // of a minute, 30 seconds could already cross over.
  const auto minute = std::chrono::seconds(1'700'000'040);  // a whole minute
  struct Case {
    const char* name;
    const char* sourceContent;
    const char* destinationContent;  // null: no destination
    int secondsApart;
    bool same;
  };
  const Case cases[] = {
      {"a.dll", "same", "same", 30, true},      // seconds do not count
      {"a2.dll", "same", "diff", 0, true},      // only size, version and time are compared
      {"b.dll", "same", "longer", 0, false},    // another size
      {"c.dll", "same", "same", 60, false},     // another minute
      {"d.dll", "same", nullptr, 0, false},     // no destination
      {"e.txt", "same", "same", 0, false},      // not a program
      {"SETUP.EXE", "same", "same", 0, false},  // extensions compare case-sensitively
      {"f.exe", "same", "same", 0, true},      {"libg.so", "same", "same", 0, true},
      {"program", "same", "same", 0, true},  // a Linux program has no extension
  };
  for (const Case& c : cases) {
    const std::string source = std::string("src/") + c.name;
    const std::string destination = std::string("dst/") + c.name;
    Write(source, c.sourceContent);
    SetTime(source, minute);
    if (c.destinationContent != nullptr) {
      Write(destination, c.destinationContent);
      SetTime(destination, minute + std::chrono::seconds(c.secondsApart));
    }
    EXPECT_EQ(IsSameBinary(Path(source), Path(destination)), c.same) << c.name;
  }
}

TEST_F(SetupFiles, SameBinaryComparesVersionResources) {
  const auto minute = std::chrono::seconds(1'700'000'040);
  std::string module;
  ASSERT_TRUE(fs_.ReadFile(QV_QVCRYPT_MODULE, &module).ok());
  // A file of the module's size without its version section.
  Write("src/libQVCrypt.so", module);
  // Size and minute agree, which leaves the version as the one thing that can tell the two files
  // apart.
  Write("dst/libQVCrypt.so", std::string(module.size(), 'x'));
  SetTime("src/libQVCrypt.so", minute);
  SetTime("dst/libQVCrypt.so", minute);
  EXPECT_FALSE(IsSameBinary(Path("src/libQVCrypt.so"), Path("dst/libQVCrypt.so")));
  Write("dst/libQVCrypt.so", module);
  SetTime("dst/libQVCrypt.so", minute);
  EXPECT_TRUE(IsSameBinary(Path("src/libQVCrypt.so"), Path("dst/libQVCrypt.so")));
}

TEST(SetupCopy, ProgressValue) {
  struct Case {
    uint64_t counted, total;
    int64_t value;
  };
  // The result lies one below the share of 10000: half of the tree is 5000, less one 4999, and the
  // whole tree is 9999. -1 means nothing counted yet, while the first bytes of a large tree
  // already give 0.
  const Case cases[] = {
      {0, 100, -1},
      {0, 0, -1},  // an empty tree: no division by zero
      {1, 20000, 0},
      {50, 100, 4999},
      {100, 100, 9999},
      {150, 100, 9999},  // a tree that grew while copying never reports the end early
      {5'000'000'000ull, 10'000'000'000ull, 4999},  // trees above 4 GB
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CopyJob::ProgressValue(c.counted, c.total), c.value) << c.counted << "/" << c.total;
  }
}

}  // namespace

namespace {

TEST(SetupUtilities, InsideFolder) {
  struct Case {
    const char* folder;
    const char* path;
    bool inside;
  };
  // The path is compared folder by folder, after "\" is taken as "/" and ".." is resolved:
  // "/opt/setup/../other" is "/opt/other" and lies outside. A bare prefix comparison would wrongly
  // accept "/opt/setupOther". The folder itself counts as inside, a relative path does not.
  const Case cases[] = {
      {"/opt/setup", "/opt/setup/SysProp", true}, {"/opt/setup", "/opt/setup\\Sys\\..\\Data", true},
      {"/opt/setup", "/opt/setup", true},         {"/opt/setup", "/opt/setup/../other", false},
      {"/opt/setup", "/opt/setupOther", false},   {"/opt/setup/", "/etc/passwd", false},
      {"/opt/setup", "relative", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsInsideFolder(c.folder, c.path), c.inside) << c.folder << " " << c.path;
  }
}

TEST(SetupFolders, ShellFolderValuesWinAndClosingSeparatorsGo) {
  qvtest::TestInstallation installation;
  SetSetupFoldersForTesting(
      SetupFolders{"/etc", "/usr/local/lib", "/opt/", "/home/u/Desktop", "/home/u/menu"});
  EXPECT_EQ(GetProgramFilesFolder(), "/opt");
  EXPECT_EQ(GetDesktopFolder(installation.registry()), "/home/u/Desktop");
  // Once the registry holds a value, it wins over the "/home/u/menu" set above.
  installation.SetValue(platform::kHKeyLocalMachine, kShellFoldersKey, "Common Programs",
                        "/srv/menu/");
  EXPECT_EQ(GetProgramsFolder(installation.registry()), "/srv/menu");
  // Clears the folders set for this test, so that they do not reach tests run later in the same
  // process.
  SetSetupFoldersForTesting(std::nullopt);
  const SetupFolders folders = LinuxSetupFolders();
  EXPECT_EQ(folders.system, "/usr/local/lib");
  EXPECT_EQ(folders.programFiles, "/opt");
}

}  // namespace
