// The framework log: entry layout with and without a password, the trim rule, and failures that
// lose nothing.
#include "framework/log/framework_log.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <regex>
#include <string>

#include "framework/log/log_file_system.h"
#include "log_test_support.h"
#include "qvplatform/file_system.h"

namespace {

using qvtest::LogLines;
using qvtest::ReadFileBytes;
using qvtest::WriteFileBytes;

class FrameworkLogTest : public ::testing::Test {
 protected:
  qvtest::LogFixtureState log_;

  // Decodes the single entry the log should hold. It uses EXPECT because gtest's ASSERT macros
  // cannot be used in a function that returns a value; with no line at all it returns an empty
  // string and the caller's own check fails.
  std::string OnlyPlainLine() {
    const std::vector<std::string> lines = LogLines(ReadFileBytes(log_.path()));
    EXPECT_EQ(lines.size(), 1u);
    return lines.empty() ? std::string() : Base64::Decode(lines[0]);
  }
};

TEST_F(FrameworkLogTest, PlainEntryIsTimeIdLevelAndText) {
  LogInfo("request received");
  const std::string line = OnlyPlainLine();
  // regex_match has to cover the whole line, so extra text before the time stamp or after the
  // message fails too.
  EXPECT_TRUE(std::regex_match(
      line, std::regex(
                R"(\[\d{4}:\d{2}:\d{2}: \d{2}:\d{2}:\d{2}\]\[NotLogin\]\[INFO\]request received)")))
      << line;
  EXPECT_EQ(ReadFileBytes(log_.path()).substr(ReadFileBytes(log_.path()).size() - 2), "\r\n");
}

TEST_F(FrameworkLogTest, TheLogIsTheUsersAloneWhenMadeAndAtItsNextEntry) {
  // The file must be absent so that the first entry creates it and the mode given at creation is
  // what gets tested.
  std::filesystem::remove(log_.path());
  // Under umask 022 a file created with the usual 0666 would come out as 0644, so owner-only
  // access can only come from the log itself. The mask belongs to the whole process and is put
  // back straight after the entry.
  const mode_t umask_before = ::umask(022);
  LogInfo("first entry");
  ::umask(umask_before);
  EXPECT_EQ(std::filesystem::status(log_.path()).permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  // A log an older version left open to others is closed at its next entry.
  std::filesystem::permissions(
      log_.path(), std::filesystem::perms::group_read | std::filesystem::perms::others_read,
      std::filesystem::perm_options::add);
  LogInfo("second entry");
  EXPECT_EQ(std::filesystem::status(log_.path()).permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_F(FrameworkLogTest, TaggedVariantsPutTheTagAfterTheLevel) {
  LogErrorTagged("text", "tag");
  LogInfoTagged("info", "Login");
  LogError("plain");
  const std::vector<std::string> lines = LogLines(ReadFileBytes(log_.path()));
  ASSERT_EQ(lines.size(), 3u);
  const std::string tagged = Base64::Decode(lines[0]);
  // The first 22 bytes are the time stamp, which changes from run to run and is skipped in these
  // comparisons.
  EXPECT_EQ(tagged.substr(22), "[NotLogin][ERROR][tag]text");
  EXPECT_EQ(Base64::Decode(lines[1]).substr(22), "[NotLogin][INFO][Login]info");
  EXPECT_EQ(Base64::Decode(lines[2]).substr(22), "[NotLogin][ERROR]plain");
}

TEST_F(FrameworkLogTest, PasswordEntryIsEncipheredKeepingItsLength) {
  const std::string password = "A1r4J2o8K4t5Q9q5Q4v0";
  log_.Set("PASSWORD", password);
  LogInfo("secret request");
  const std::string stored = OnlyPlainLine();
  // This looks at the bytes after Base64 decoding; searching the stored line itself would prove
  // nothing, because Base64 hides the text anyway.
  EXPECT_EQ(stored.find("secret request"), std::string::npos);
  const std::string plain = log_.crypt().SymkeyDecrypt(stored, password);
  EXPECT_EQ(plain.size(), stored.size());
  EXPECT_EQ(plain.substr(22), "[NotLogin][INFO]secret request");
}

TEST_F(FrameworkLogTest, NothingIsWrittenInTheClearWithoutTheCryptoBinding) {
  log_.Set("PASSWORD", "A1r4J2o8K4t5Q9q5Q4v0");
  // Only the global pointer is cleared. The fixture keeps its own pointer to the binding and still
  // deletes it at the end.
  g_QVCrypt = nullptr;
  LogInfo("secret request");
  EXPECT_FALSE(std::filesystem::exists(log_.path()));
}

TEST_F(FrameworkLogTest, MissingConfigurationOrStoreDropsTheEntryQuietly) {
  // This removes the whole configuration, the log path included, as it is before start-up has
  // filled it in.
  log_.env().store().ClearProperty("SYS:BASE:LOGCFG");
  LogInfo("before the start-up");
  TrimLogFile();
  EXPECT_FALSE(std::filesystem::exists(log_.path()));
  // The path is set again so that the failing store is the only reason left for the second entry
  // to be dropped.
  log_.Set("LOGPATH", log_.path());
  log_.env().store().SetFailing(true);
  LogError("store down");
  // The store belongs to an environment shared between tests, so the failure is switched off
  // before anything is checked.
  log_.env().store().SetFailing(false);
  EXPECT_FALSE(std::filesystem::exists(log_.path()));
  EXPECT_EQ(GetTraceText(), "");
}

// Ten lines of ten bytes each ("line0000\r\n" ...).
std::string TenByteLines(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    // Counting from 1000 keeps the number at four digits, so each line is 8 characters plus CR LF,
    // and offsets in the tests are plain multiples of ten.
    std::string line = "line" + std::to_string(1000 + i).substr(0, 4);
    text += line + "\r\n";
  }
  return text;
}

struct TrimCase {
  const char* name;
  const char* maxSize;
  std::string before;
  std::string after;
};

// The fixture's TOKEEP of 0.5 and a limit of 100 start the search at byte 50. In eleven lines the
// CRs stand at 8, 18 and so on; the first one from there is at 58, so the cut falls at 60 and
// line1006 becomes the first line. Where no CR LF with text after it is found, the log stays
// whole.
TEST_F(FrameworkLogTest, TrimRule) {
  const std::string eleven = TenByteLines(11);
  const TrimCase cases[] = {
      // Exactly MAXSIZE bytes stays; one line more is cut after the first CR LF at or past 50.
      {"exactly the limit", "100", TenByteLines(10), TenByteLines(10)},
      {"past the limit", "100", eleven, eleven.substr(60)},
      {"hexadecimal limit", "0x64", eleven, eleven.substr(60)},
      {"no CR after the midpoint", "100", "ab\r\n" + std::string(200, 'x'),
       "ab\r\n" + std::string(200, 'x')},
      {"CR is the last byte", "100", "a\r\n" + std::string(120, 'x') + "\r",
       "a\r\n" + std::string(120, 'x') + "\r"},
      {"nothing after the last CR LF", "100", std::string(120, 'x') + "\r\n",
       std::string(120, 'x') + "\r\n"},
      {"a zero byte ends the search", "100",
       std::string(55, 'x') + std::string(1, '\0') + std::string(20, 'y') + "\r\nzz" +
           std::string(40, 'z'),
       std::string(55, 'x') + std::string(1, '\0') + std::string(20, 'y') + "\r\nzz" +
           std::string(40, 'z')},
      // An empty, damaged or zero limit means the default of 2000000, not "cut every time".
      {"empty limit", "", eleven, eleven},
      {"not a number", "big", eleven, eleven},
      {"zero", "0", eleven, eleven},
  };
  for (const TrimCase& c : cases) {
    SCOPED_TRACE(c.name);
    log_.Set("MAXSIZE", c.maxSize);
    // Each case writes the file anew, so a cut made by one case cannot affect the next.
    WriteFileBytes(log_.path(), c.before);
    TrimLogFile();
    EXPECT_EQ(ReadFileBytes(log_.path()), c.after);
  }
}

TEST_F(FrameworkLogTest, EntryAfterTheLimitTrimsFirstThenAppends) {
  log_.Set("MAXSIZE", "100");
  WriteFileBytes(log_.path(), TenByteLines(11));
  LogInfo("next");
  const std::vector<std::string> lines = LogLines(ReadFileBytes(log_.path()));
  // The 110 bytes are over the limit and are cut to the five lines line1006 to line1010; the new
  // entry makes six.
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], "line1006");
  EXPECT_EQ(Base64::Decode(lines[5]).substr(22), "[NotLogin][INFO]next");
}

// Passes calls on to the real file system but breaks the two steps that replace a log: writing the
// new file, which can be switched, and renaming it, which is refused every time.
class FailingReplace : public platform::ForwardingFileSystem {
 public:
  using ForwardingFileSystem::ForwardingFileSystem;
  bool failWrite = true;
  platform::FsStatus WriteNewFile(std::string_view path, std::string_view contents,
                                  int mode) override {
    if (failWrite) return platform::FsStatus::Error("injected: disk full");
    return ForwardingFileSystem::WriteNewFile(path, contents, mode);
  }
  platform::FsStatus RenameFile(std::string_view, std::string_view) override {
    return platform::FsStatus::Error("injected: rename refused");
  }
};

TEST_F(FrameworkLogTest, FailedTrimKeepsTheWholeLogAndTheEntry) {
  FailingReplace failing(platform::DefaultFileSystem());
  SetLogFileSystem(&failing);
  log_.Set("MAXSIZE", "100");
  const std::string before = TenByteLines(11);
  // With true the trim fails while writing the shortened copy. With false the copy is really
  // written and the rename fails, which is the round where a leftover ".trim" file could remain.
  for (bool failWrite : {true, false}) {
    SCOPED_TRACE(failWrite);
    failing.failWrite = failWrite;
    WriteFileBytes(log_.path(), before);
    LogInfo("kept");
    const std::string after = ReadFileBytes(log_.path());
    EXPECT_EQ(after.substr(0, before.size()), before);
    // Eleven old lines and the new entry: a trim that fails costs neither.
    EXPECT_EQ(LogLines(after).size(), 12u);
    EXPECT_FALSE(std::filesystem::exists(log_.path() + ".trim"));
  }
  // The replacement lives on this test's stack, so the log must let go of it before the test ends.
  // The checks above are all EXPECT, which do not return early, so this line is reached.
  SetLogFileSystem(nullptr);
}

}  // namespace
