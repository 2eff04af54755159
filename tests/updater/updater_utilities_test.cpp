/*
 * Checks the updater's small helpers one by one: digests, name comparison, whole-file access, the
 * version lookup, and the folders of the program and of the user's data. File tests work on real
 * files in a temporary installation, and the data folder test steers its result through
 * environment variables. Folder paths end in a slash throughout, since callers append file names
 * directly.
 */
#include "updater/updater_utilities.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <vector>

#include "installation/test_installation.h"
#include "support/platform/scoped_environment.h"

namespace updater {
namespace {

// These are the test strings of RFC 1321. The last two, with 62 and 80 characters, are longer than
// the 55 bytes that fit one block with padding, so they also exercise a second block.
TEST(MD5HexTest, GivesTheDigestsOfTheReferenceSuiteInLowerCaseHex) {
  const std::pair<const char*, const char*> cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
       "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const auto& [text, digest] : cases) EXPECT_EQ(MD5Hex(text), digest) << text;
}

TEST(SameNameNoCaseTest, FoldsAsciiLettersOnly) {
  EXPECT_TRUE(SameNameNoCase("QVSdkManager.exe", "qvsdkmanager.EXE"));
  EXPECT_TRUE(SameNameNoCase("", ""));
  EXPECT_FALSE(SameNameNoCase("QVSdkManager.exe", "QVSdkManager.ex"));
  // The two bytes differ by 0x20, just as upper and lower case do in ASCII, so a fold that did not
  // check for letters would take them as equal.
  EXPECT_FALSE(SameNameNoCase("\xC4", "\xE4"));  // bytes above ASCII are compared as they are
}

TEST(WholeFileTest, TextModeRefusesLineBreakPairsAndWritesReplaceTheContent) {
  qvtest::TestInstallation installation;
  platform::FileSystem& fs = platform::DefaultFileSystem();
  const std::string path = installation.File("marker.ini");
  std::string text;
  EXPECT_FALSE(ReadWholeFile(fs, path, "r", &text));  // no file
  ASSERT_TRUE(WriteWholeFile(fs, path, "line\r\nnext"));
  // The file is there and readable, as the "rb" read below shows. Mode "r" fails because of the CR
  // LF pair in it.
  EXPECT_FALSE(ReadWholeFile(fs, path, "r", &text));
  ASSERT_TRUE(ReadWholeFile(fs, path, "rb", &text));
  EXPECT_EQ(text, "line\r\nnext");
  // The length is given because the text holds a zero, at which a plain literal would end. These 5
  // bytes replace 10, so a write that did not truncate would leave old bytes behind them.
  ASSERT_TRUE(WriteWholeFile(fs, path, std::string("YQA=\0", 5)));
  ASSERT_TRUE(ReadWholeFile(fs, path, "r", &text));
  EXPECT_EQ(text, std::string("YQA=\0", 5));
  // Writing does not make a folder that is not there.
  EXPECT_FALSE(WriteWholeFile(fs, installation.File("missing/marker.ini"), "x"));
}

TEST(ProductVersionTest, ReadsTheProgramsVersionResource) {
  EXPECT_EQ(ProductVersionOf(QV_QVAS_PROGRAM), "1.0.0.0");
  qvtest::TestInstallation installation;
  ASSERT_TRUE(WriteWholeFile(platform::DefaultFileSystem(), installation.File("plain"), "text"));
  // A file without a version resource and a file that does not exist give the same empty text.
  EXPECT_EQ(ProductVersionOf(installation.File("plain")), "");
  EXPECT_EQ(ProductVersionOf(installation.File("absent")), "");
}

TEST(ModuleLocationTest, SplitsTheRunningExecutable) {
  const ModuleLocation self = GetModuleLocation();
  // This is the name of the test program, so renaming that program means changing this line.
  EXPECT_EQ(self.fileName, "updater_tests");
  ASSERT_FALSE(self.folder.empty());
  EXPECT_EQ(self.folder.back(), '/');
}

}  // namespace
}  // namespace updater

namespace updater {
namespace {

TEST(CommonProductFolderTest, LiesUnderTheUsersDataFolderAndIsMade) {
  qvtest::TestInstallation installation;
  ScopedEnvironment environment;
  const std::string data = installation.NewFolder("data");
  environment.Set("XDG_DATA_HOME", data);
  const std::string folder = GetCommonProductFolder();
  EXPECT_EQ(folder, data + "ZRT/Quayview/");
  EXPECT_TRUE(platform::DefaultFileSystem().IsFolder(folder));
  // A data folder that is no absolute path gives way to the home folder's.
  const std::string home = installation.NewFolder("home");
  // The XDG base directory rules tell programs to ignore relative paths, so the HOME folder set
  // below decides.
  environment.Set("XDG_DATA_HOME", "relative/path");
  environment.Set("HOME", home);
  EXPECT_EQ(GetCommonProductFolder(), home + ".local/share/ZRT/Quayview/");
}

}  // namespace
}  // namespace updater
