/*
 * Checks whole-file reads and writes on real files in a temporary folder while chosen file system
 * calls are made to fail. A forwarding file system stands between the functions and the disk: a
 * test sets a flag, makes the call, then looks at the returned bool and at what is left in the
 * string or the file. A failed call must leave both as they were.
 */
#include "framework/config/config_file_io.h"

#include <gtest/gtest.h>

#include <string>

#include "framework/config/qv_ini.h"
#include "qvplatform/file_system.h"
#include "temp_folder.h"

namespace {

// Fails the calls a test names, forwarding the rest to the real file system.
class FailingFileSystem : public platform::ForwardingFileSystem {
 public:
  FailingFileSystem() : ForwardingFileSystem(platform::DefaultFileSystem()) {}
  bool failRead = false;
  bool failWrite = false;
  bool failAppend = false;

  platform::FsStatus ReadFile(std::string_view path, std::string* contents) override {
    if (failRead) return platform::FsStatus::Error("injected read failure");
    return ForwardingFileSystem::ReadFile(path, contents);
  }
  platform::FsStatus WriteNewFile(std::string_view path, std::string_view contents,
                                  int mode) override {
    if (failWrite) return platform::FsStatus::Error("injected write failure");
    return ForwardingFileSystem::WriteNewFile(path, contents, mode);
  }
  platform::FsStatus AppendFile(std::string_view path, std::string_view contents) override {
    if (failAppend) return platform::FsStatus::Error("injected append failure");
    return ForwardingFileSystem::AppendFile(path, contents);
  }
};

TEST(ConfigFileIo, ReadFailuresLeaveContentUnchanged) {
  TempFolder folder;
  const std::string path = folder.File("a.ini");
  TempFolder::Write(path, "new");
  FailingFileSystem fs;
  std::string content = "old";
  fs.failRead = true;
  EXPECT_FALSE(config_file_io::ReadWholeFile(fs, path, false, content));
  EXPECT_EQ(content, "old");
  fs.failRead = false;
  // A missing file with the third argument false is a failure.
  EXPECT_FALSE(config_file_io::ReadWholeFile(fs, folder.File("missing"), false, content));
  EXPECT_EQ(content, "old");
  fs.failAppend = true;
  // With true, a missing file is made through AppendFile, so failing that call alone is enough to
  // fail the read.
  EXPECT_FALSE(config_file_io::ReadWholeFile(fs, folder.File("missing"), true, content));
  EXPECT_EQ(content, "old");
  fs.failAppend = false;
  EXPECT_TRUE(config_file_io::ReadWholeFile(fs, path, true, content));
  EXPECT_EQ(content, "new");
  // The created file is empty, so success must replace the earlier "new" with an empty string.
  EXPECT_TRUE(config_file_io::ReadWholeFile(fs, folder.File("created"), true, content));
  EXPECT_EQ(content, "");
}

TEST(ConfigFileIo, FailedWriteKeepsTheOldFile) {
  TempFolder folder;
  const std::string path = folder.File("a.ini");
  TempFolder::Write(path, "[S]\r\nk=1\r\n");
  FailingFileSystem fs;
  fs.failWrite = true;
  EXPECT_FALSE(config_file_io::WriteWholeFile(fs, path, "[T]\r\n"));
  EXPECT_EQ(TempFolder::Read(path), "[S]\r\nk=1\r\n");
  fs.failWrite = false;
  EXPECT_TRUE(config_file_io::WriteWholeFile(fs, path, "[T]\r\n"));
  EXPECT_EQ(TempFolder::Read(path), "[T]\r\n");
}

TEST(ConfigFileIo, TextEndsAtNul) {
  // The length 5 keeps the NUL and "cd" in the string; built from the literal alone, it would
  // already end at "ab".
  EXPECT_EQ(config_file_io::TextUpToNul(std::string("ab\0cd", 5)), "ab");
  EXPECT_EQ(config_file_io::TextUpToNul("abc"), "abc");
}

TEST(ConfigFileIo, WindowsPathsReachTheFile) {
  TempFolder folder;
  QVIni ini;
  ini.Parse("[S]\r\nk=1");
  std::string windowsForm = folder.File("Saved.INI");
  // Turns the whole path, folders included, into backslash form, so SaveToFile has to translate
  // more than the file name.
  for (char& c : windowsForm) c = c == '/' ? '\\' : c;
  EXPECT_TRUE(ini.SaveToFile(windowsForm, false));
  EXPECT_EQ(TempFolder::Read(folder.File("Saved.INI")), "[S]\r\nk=1\r\n");
}

}  // namespace
