/*
 * Exercises the file system layer on real files in a scratch folder, mostly through paths with
 * backslashes and the wrong case, which must resolve to the entry already on disk. The fixture
 * silences the log while a test runs and supplies the root that the paths are built on. Beyond
 * plain calls, the tests cover what happens when things go wrong: errors that name the path and
 * leave outputs untouched, a replacing write that fails halfway, files refused for their mode,
 * size or kind, and appends from competing processes.
 */
#include "qvplatform/file_system.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "qvplatform/log.h"
#include "scratch_folder.h"

namespace platform {
namespace {

class FileSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here keeps the test body from running. With an empty root, At() would give
    // paths relative to the working folder, and the tests would write there.
    ASSERT_FALSE(root_.path().empty());
    // Resolution warnings are expected here; keep them out of the test output.
    previous_sink_ = SetLogSink([](LogLevel, std::string_view) {});
  }
  void TearDown() override { SetLogSink(previous_sink_); }

  std::string At(std::string_view relative) const { return root_.path() + std::string(relative); }

  // Returns the names in the order ListFolder gives them, and callers compare that order too. The
  // check is an EXPECT because an ASSERT cannot be used in a function that returns a value.
  std::vector<std::string> Names(std::string_view folder) {
    std::vector<FolderEntry> entries;
    EXPECT_TRUE(fs_.ListFolder(At(folder), &entries).ok());
    std::vector<std::string> names;
    for (const FolderEntry& e : entries) names.push_back(e.name);
    return names;
  }

  platform_test::ScratchFolder root_;
  FileSystem& fs_ = DefaultFileSystem();
  LogSink previous_sink_;
};

TEST_F(FileSystemTest, CallsWorkOnWindowsFormTextsWithWrongCase) {
  ASSERT_TRUE(fs_.CreateFolder(At("SysData\\Log")).ok());
  ASSERT_TRUE(fs_.CreateFolder(At("SYSDATA\\log\\")).ok());  // existing: success, no twin
  // One call creates both missing levels, Sub and Deeper, below the SysData that already exists
  // under another case.
  ASSERT_TRUE(fs_.CreateFolder(At("sysdata\\Sub\\Deeper")).ok());
  EXPECT_EQ(Names(""), std::vector<std::string>{"SysData"});
  EXPECT_EQ(Names("SysData"), (std::vector<std::string>{"Log", "Sub"}));

  ASSERT_TRUE(fs_.WriteFile(At("sysdata\\LOG\\Run.txt"), "first").ok());
  ASSERT_TRUE(fs_.AppendFile(At("SysData\\Log\\run.TXT"), "+second").ok());
  std::string content;
  ASSERT_TRUE(fs_.ReadFile(At("SYSDATA/log/RUN.txt"), &content).ok());
  EXPECT_EQ(content, "first+second");
  EXPECT_TRUE(fs_.Exists(At("sysdata\\log\\run.txt")));
  EXPECT_FALSE(fs_.IsFolder(At("sysdata\\log\\run.txt")));
  EXPECT_TRUE(fs_.IsFolder(At("SYSDATA\\")));
  uint64_t size = 0;
  ASSERT_TRUE(fs_.FileSize(At("SysData\\Log\\run.txt"), &size).ok());
  // "first" is 5 bytes and "+second" is 7, so the append went to the same file despite the
  // different case.
  EXPECT_EQ(size, 12u);
  std::chrono::system_clock::time_point time;
  ASSERT_TRUE(fs_.ModificationTime(At("SysData\\Log\\run.txt"), &time).ok());
  EXPECT_LT(std::chrono::abs(std::chrono::system_clock::now() - time), std::chrono::minutes(5));

  std::vector<FolderEntry> entries;
  ASSERT_TRUE(fs_.ListFolder(At("sysdata"), &entries).ok());
  EXPECT_EQ(entries, (std::vector<FolderEntry>{{"Log", true}, {"Sub", true}}));

  // The folder part of the target resolves to the existing SysData/Log, while the new last name
  // keeps the case given here.
  ASSERT_TRUE(fs_.RenameFile(At("sysdata\\log\\run.txt"), At("SYSDATA\\Log\\Old.txt")).ok());
  EXPECT_EQ(Names("SysData/Log"), std::vector<std::string>{"Old.txt"});
  EXPECT_FALSE(fs_.RemoveFolder(At("sysdata\\log")).ok());  // not empty
  ASSERT_TRUE(fs_.DeleteFile(At("sysdata\\log\\OLD.TXT")).ok());
  ASSERT_TRUE(fs_.RemoveFolder(At("sysdata\\log")).ok());
  EXPECT_EQ(Names("SysData"), std::vector<std::string>{"Sub"});
}

TEST_F(FileSystemTest, ErrorsNameThePathAndLeaveOutputsAlone) {
  // The parent folder is absent as well, so even WriteFile and AppendFile, which could create a
  // file, fail with ENOENT.
  const std::string missing = At("Missing/file.txt");
  std::string content = "kept";
  uint64_t size = 7;
  std::vector<FolderEntry> entries{{"kept", false}};
  std::chrono::system_clock::time_point time{};
  // The outputs above start with recognisable values, so a call that cleared or filled one before
  // failing shows up in the checks after the loop.
  const std::vector<std::pair<const char*, std::function<FsStatus()>>> calls = {
      {"ReadFile", [&] { return fs_.ReadFile(missing, &content); }},
      {"ReadFileRange", [&] { return fs_.ReadFileRange(missing, 0, 4, &content); }},
      {"DeleteFile", [&] { return fs_.DeleteFile(missing); }},
      {"RenameFile", [&] { return fs_.RenameFile(missing, At("x")); }},
      {"RemoveFolder", [&] { return fs_.RemoveFolder(missing); }},
      {"ListFolder", [&] { return fs_.ListFolder(missing, &entries); }},
      {"FileSize", [&] { return fs_.FileSize(missing, &size); }},
      {"ModificationTime", [&] { return fs_.ModificationTime(missing, &time); }},
      {"WriteFile", [&] { return fs_.WriteFile(missing, "x"); }},
      {"AppendFile", [&] { return fs_.AppendFile(missing, "x"); }},
  };
  for (const auto& [name, call] : calls) {
    const FsStatus status = call();
    ASSERT_FALSE(status.ok()) << name;
    EXPECT_NE(status.error().find(root_.path() + "Missing/"), std::string::npos) << status.error();
    EXPECT_NE(status.error().find("No such file or directory"), std::string::npos)
        << status.error();
    EXPECT_EQ(status.error_number(), ENOENT) << name;
  }
  EXPECT_EQ(content, "kept");
  EXPECT_EQ(size, 7u);
  EXPECT_EQ(entries.size(), 1u);
  EXPECT_FALSE(fs_.Exists(missing));

  ASSERT_TRUE(fs_.WriteFile(At("plain"), "x").ok());
  // A plain file stands where a parent folder is needed. The error must give the name as it is on
  // disk, "plain", not the "PLAIN" that was asked for.
  const FsStatus status = fs_.CreateFolder(At("PLAIN\\sub"));
  EXPECT_FALSE(status.ok());
  EXPECT_NE(status.error().find(At("plain")), std::string::npos) << status.error();
  // A trailing separator leaves no file name to write to.
  EXPECT_FALSE(fs_.WriteFile(At("folder\\"), "x").ok());
}

TEST_F(FileSystemTest, ReadFileRangeReadsAStretchAndStopsAtTheEnd) {
  ASSERT_TRUE(fs_.WriteFile(At("range"), std::string("0123456789")).ok());
  std::string content;
  ASSERT_TRUE(fs_.ReadFileRange(At("RANGE"), 3, 4, &content).ok());
  EXPECT_EQ(content, "3456");
  // Offset 8 of 10 bytes leaves 2, so asking for 5 gives "89" and still succeeds.
  ASSERT_TRUE(fs_.ReadFileRange(At("range"), 8, 5, &content).ok());
  EXPECT_EQ(content, "89");
  // A start past the end is a success with nothing read, and it must replace the "89" left in
  // content by the call before.
  ASSERT_TRUE(fs_.ReadFileRange(At("range"), 20, 5, &content).ok());
  EXPECT_EQ(content, "");
  EXPECT_EQ(FsStatus().error_number(), 0);
}

TEST_F(FileSystemTest, WriteFileKeepsPermissionsOfTheFileItReplaces) {
  const std::string path = At("user.reg");
  ASSERT_TRUE(fs_.WriteFile(path, "a", 0600).ok());
  // Without a mode argument the replacement takes over 0600 from the old file; a mode given
  // explicitly, as 0640 below, wins over the old one.
  ASSERT_TRUE(fs_.WriteFile(path, "b").ok());
  struct stat st;
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  ASSERT_TRUE(fs_.WriteFile(path, "c", 0640).ok());
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// Fails one chosen call; a failing WriteNewFile first writes half of the content, as a full disk
// would.
class FaultyFileSystem : public ForwardingFileSystem {
 public:
  enum class Fault { kNone, kWriteHalf, kRename };
  FaultyFileSystem() : ForwardingFileSystem(DefaultFileSystem()) {}

  // WriteFile is not overridden here. The injected errors reach its caller because it goes through
  // the virtual WriteNewFile and RenameFile of the same object.
  FsStatus WriteNewFile(std::string_view path, std::string_view contents, int mode) override {
    if (fault == Fault::kWriteHalf) {
      (void)ForwardingFileSystem::WriteNewFile(path, contents.substr(0, contents.size() / 2), mode);
      return FsStatus::Error("injected: disk full");
    }
    return ForwardingFileSystem::WriteNewFile(path, contents, mode);
  }
  FsStatus RenameFile(std::string_view from, std::string_view to) override {
    if (fault == Fault::kRename) return FsStatus::Error("injected: rename failed");
    return ForwardingFileSystem::RenameFile(from, to);
  }

  Fault fault = Fault::kNone;
};

TEST_F(FileSystemTest, FailedWriteLeavesOldContentAndNoPartialFile) {
  FaultyFileSystem faulty;
  for (const auto fault : {FaultyFileSystem::Fault::kWriteHalf, FaultyFileSystem::Fault::kRename}) {
    // The fault is off while the old content is put in place, since this setup write takes the
    // same path as the one under test.
    faulty.fault = FaultyFileSystem::Fault::kNone;
    ASSERT_TRUE(faulty.WriteFile(At("machine.reg"), "old content").ok());
    faulty.fault = fault;
    // With kWriteHalf, 15 of these 31 bytes, "new content, lo", are written before the error; with
    // kRename the new content is complete but cannot take its final name.
    const FsStatus status = faulty.WriteFile(At("MACHINE.REG"), "new content, longer than before");
    EXPECT_FALSE(status.ok());
    EXPECT_NE(status.error().find("injected"), std::string::npos);
    std::string content;
    ASSERT_TRUE(faulty.ReadFile(At("machine.reg"), &content).ok());
    EXPECT_EQ(content, "old content");
    // A leftover temporary file, or a second file spelled MACHINE.REG, would appear in this
    // listing.
    EXPECT_EQ(Names(""), std::vector<std::string>{"machine.reg"});
  }
}

TEST_F(FileSystemTest, ReadPrivateFileTrustsOnlyWhatItsRuleAllows) {
  ASSERT_TRUE(fs_.WriteFile(At("own"), "secret", 0600).ok());
  ASSERT_TRUE(fs_.WriteFile(At("readable"), "secret", 0644).ok());
  ASSERT_TRUE(fs_.WriteFile(At("writable"), "secret", 0620).ok());
  ASSERT_TRUE(fs_.CreateFolder(At("folder")).ok());
  // The link points at a file that passes by itself, so its refusal is due to the link alone.
  // ELOOP is what open reports for a link it was told not to follow.
  ASSERT_EQ(::symlink(At("own").c_str(), At("link").c_str()), 0);
  ASSERT_EQ(::mkfifo(At("fifo").c_str(), 0600), 0);
  const PrivateFileRule changeable;  // others may read, not write
  // "secret" is 6 bytes, so a maximum of 6 still admits it and the 5 below refuses it. The mask
  // 077 covers each group and other bit: 0644 & 077 is 044, not zero, hence the refusal of
  // "readable".
  const PrivateFileRule secret{.refused_mode_bits = 077, .max_size = 6};
  const PrivateFileRule small{.max_size = 5};
  struct Case {
    const char* name;
    // A reference, so the rules above must outlive the table.
    const PrivateFileRule& rule;
    PrivateFileRefusal refusal;
    int error;
  };
  const Case cases[] = {
      {"own", changeable, PrivateFileRefusal::kNone, 0},
      {"own", secret, PrivateFileRefusal::kNone, 0},
      {"readable", changeable, PrivateFileRefusal::kNone, 0},
      {"readable", secret, PrivateFileRefusal::kOpenToOthers, 0},
      {"writable", changeable, PrivateFileRefusal::kOpenToOthers, 0},
      {"own", small, PrivateFileRefusal::kTooLarge, 0},
      {"folder", changeable, PrivateFileRefusal::kNotRegular, 0},
      {"fifo", changeable, PrivateFileRefusal::kNotRegular, 0},  // refused, not waited on
      {"link", changeable, PrivateFileRefusal::kCannotOpen, ELOOP},
      {"missing", changeable, PrivateFileRefusal::kCannotOpen, ENOENT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new object for each case, so contents left by an accepted file cannot hide that a refused
    // one must yield none.
    PrivateFile file;
    const FsStatus status = fs_.ReadPrivateFile(At(c.name), c.rule, &file);
    EXPECT_EQ(status.ok(), c.refusal == PrivateFileRefusal::kNone);
    EXPECT_EQ(file.refusal, c.refusal);
    EXPECT_EQ(file.error, c.error);
    EXPECT_EQ(file.contents, status.ok() ? "secret" : "");
    if (!status.ok()) {
      EXPECT_NE(status.error().find(At(c.name)), std::string::npos);
    }
  }
}

TEST_F(FileSystemTest, AppendsOfSeveralProcessesNeverInterleave) {
  const std::string path = At("log.dat");
  constexpr int kProcesses = 4;
  constexpr int kLines = 200;
  std::vector<pid_t> children;
  for (int p = 0; p < kProcesses; ++p) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // Each process repeats its own letter, 'a' for p = 0 up to 'd' for p = 3, so bytes mixed
      // from two processes are visible within a line.
      const std::string line = std::string(100, static_cast<char>('a' + p)) + "\n";
      for (int i = 0; i < kLines; ++i) {
        // The child leaves through _exit, which skips destructors and exit handlers; returning
        // would carry on the test run in a second process. The exit code is how a failed append
        // reaches the parent.
        if (!DefaultFileSystem().AppendFile(path, line).ok()) ::_exit(1);
      }
      ::_exit(0);
    }
    children.push_back(pid);
  }
  // The children must have ended before the file is read, or lines could still be missing from the
  // count.
  for (const pid_t pid : children) {
    int wstatus = 0;
    ASSERT_EQ(::waitpid(pid, &wstatus, 0), pid);
    EXPECT_TRUE(WIFEXITED(wstatus) && WEXITSTATUS(wstatus) == 0);
  }
  std::string content;
  ASSERT_TRUE(fs_.ReadFile(path, &content).ok());
  std::istringstream lines(content);
  int count = 0;
  for (std::string line; std::getline(lines, line); ++count) {
    // The first letter tells which process wrote the line, and the other 99 must match it. An
    // empty or short line fails as well.
    ASSERT_EQ(line, std::string(100, line[0]));
  }
  // 4 processes with 200 lines each make 800; fewer would mean that one append overwrote another.
  EXPECT_EQ(count, kProcesses * kLines);
}

}  // namespace
}  // namespace platform
