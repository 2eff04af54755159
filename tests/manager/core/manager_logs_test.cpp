// The manager's log files: communication-log names, numbering and size limit, the switch, file
// modes, the system and trace lines, the log list and the check log.
#include "manager/core/logs/manager_logs.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <time.h>

#include <filesystem>
#include <string>
#include <vector>

#include "manager/core/options/manager_options.h"
#include "manager_test_support.h"

namespace {

using manager::LogClock;
using manager::ManagerLogs;

// Drives one log object with a clock, a file system and an encoder under the test's control, then
// compares the files on disk byte for byte. The fixed local time decides the year folder, the day
// in the file names and the stamp in the lines, so a test moves to another day by assigning a new
// time. The file system double can claim a size for a file, which brings the size limit into reach
// without writing that much. The list double stands in for the log window's rows, and the last two
// tests cover the process-wide log functions and an installation without a path.
LogClock::time_point LocalTime(int year, int month, int day, int hour) {
  struct tm parts {};
  parts.tm_year = year - 1900;
  parts.tm_mon = month - 1;
  parts.tm_mday = day;
  parts.tm_hour = hour;
  parts.tm_isdst = -1;
  return LogClock::from_time_t(mktime(&parts));
}

// Reports a chosen size for files whose names end in a chosen text.
class SizeReportingFs : public platform::ForwardingFileSystem {
 public:
  SizeReportingFs() : ForwardingFileSystem(platform::DefaultFileSystem()) {}
  platform::FsStatus FileSize(std::string_view path, uint64_t* size) override {
    // The test for an empty suffix is needed because every path ends with the empty text; without
    // it the double would report its size for all files.
    if (!suffix.empty() && path.ends_with(suffix)) {
      *size = reported;
      return {};
    }
    return ForwardingFileSystem::FileSize(path, size);
  }
  std::string suffix;
  uint64_t reported = 0;
};

class RecordingList : public manager::LogList {
 public:
  int RowCount() override { return static_cast<int>(rows.size()); }
  void Clear() override { rows.clear(); }
  void InsertFirst(const std::string& kind, const std::string& time,
                   const std::string& text) override {
    // Joins the three fields with bars so that a test compares a whole row at once; the newest row
    // is at the front.
    rows.insert(rows.begin(), kind + "|" + time + "|" + text);
  }
  std::vector<std::string> rows;
};

class ManagerLogsTest : public ::testing::Test {
 protected:
  // The encoder and the file system are declared before the log object, so they exist when it is
  // built and are destroyed after it.
  ManagerLogsTest() : logs_(&encoder_, fs_) {
    // Reads the member at each call, so assigning now_ in a test takes effect at the next entry.
    logs_.SetClock([this] { return now_; });
    logs_.SetCommLogOn(true);
  }

  std::string Year(const char* year = "2026") { return env_.install() + "Log/" + year + "/"; }

  manager_test::ManagerEnvironment env_;
  manager_test::PlainEncoder encoder_;
  SizeReportingFs fs_;
  ManagerLogs logs_;
  LogClock::time_point now_ = LocalTime(2026, 3, 7, 10);
};

TEST_F(ManagerLogsTest, CommunicationLogFileNames) {
  // An empty prefix also drops the underscore that would follow it: 20260307_1.txt, against
  // X_20260307_1.txt.
  logs_.WriteCommLog("entry one", "");
  logs_.WriteCommLog("entry two", "X");
  logs_.WriteCommLog("entry three", "u1(Request)");
  EXPECT_EQ(manager_test::ReadWhole(Year() + "20260307_1.txt"), "entry one\r\n");
  EXPECT_EQ(manager_test::ReadWhole(Year() + "X_20260307_1.txt"), "entry two\r\n");
  EXPECT_EQ(manager_test::ReadWhole(Year() + "u1(Request)_20260307_1.txt"), "entry three\r\n");
  logs_.WriteCommLog("entry four", "X");
  EXPECT_EQ(manager_test::ReadWhole(Year() + "X_20260307_1.txt"), "entry two\r\nentry four\r\n");
}

TEST_F(ManagerLogsTest, FilesArePrivateWhenMadeAndAtTheirNextWrite) {
  // Removed so that the folder modes checked below are those given by the log code when it makes
  // the folders.
  std::filesystem::remove_all(env_.install() + "Log");
  // A mask of 022 would leave ordinary new folders at 0755 and files at 0644, so the stricter
  // modes below must come from the log code. The mask belongs to the whole process and is put back
  // after the writes.
  const mode_t umask_before = ::umask(022);
  logs_.WriteCommLog("entry", "u1");
  logs_.WriteSysLog("started", 0);
  logs_.WriteTraceLog("queued", 7);
  ::umask(umask_before);
  const auto mode = [](const std::string& path) {
    struct stat st {};
    EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
    // Keeps the permission bits; st_mode also holds the file type, which would spoil the
    // comparison.
    return st.st_mode & 0777;
  };
  EXPECT_EQ(mode(env_.install() + "Log"), 0700u);
  EXPECT_EQ(mode(Year()), 0700u);
  for (const char* name : {"u1_20260307_1.txt", "SysLog.txt", "TraceLog.txt"}) {
    EXPECT_EQ(mode(Year() + name), 0600u) << name;
  }
  // Files an older version left open to others are closed at their next write.
  logs_.WriteCommCheckLog("checked");
  const std::string check = "CommCheckLog[20260307].txt";
  for (const char* name : {"u1_20260307_1.txt", "SysLog.txt", "TraceLog.txt", check.c_str()}) {
    ASSERT_EQ(::chmod((Year() + name).c_str(), 0644), 0) << name;
  }
  logs_.WriteCommLog("entry", "u1");
  logs_.WriteSysLog("again", 0);
  logs_.WriteTraceLog("again", 7);
  logs_.WriteCommCheckLog("again");
  for (const char* name : {"u1_20260307_1.txt", "SysLog.txt", "TraceLog.txt", check.c_str()}) {
    EXPECT_EQ(mode(Year() + name), 0600u) << name;
  }
}

TEST_F(ManagerLogsTest, FileLimitIsReachedExactlyAndNotPassed) {
  logs_.WriteCommLog("first", "L");
  fs_.suffix = "L_20260307_1.txt";
  // Leaves room for exactly 100 bytes. The 98 letters with CR LF fill it and still go to file 1;
  // 99 letters make 101 bytes and move on to file 2, whose name does not match the suffix and so
  // has its real size.
  fs_.reported = manager::kCommLogFileLimit - 100;
  const std::string fits(98, 'a');  // a line of 100 bytes with CR LF
  const std::string over(99, 'b');  // 101 bytes
  logs_.WriteCommLog(fits, "L");
  EXPECT_EQ(manager_test::ReadWhole(Year() + "L_20260307_1.txt"), "first\r\n" + fits + "\r\n");
  logs_.WriteCommLog(over, "L");
  EXPECT_EQ(manager_test::ReadWhole(Year() + "L_20260307_2.txt"), over + "\r\n");
  // Every entry walks from number 1 again.
  fs_.suffix.clear();
  // With the suffix cleared, file 1 shows its real size again, 7 + 100 = 107 bytes, and takes the
  // entry although file 2 already exists.
  logs_.WriteCommLog("small", "L");
  EXPECT_TRUE(manager_test::ReadWhole(Year() + "L_20260307_1.txt").ends_with("small\r\n"));
}

TEST_F(ManagerLogsTest, NewDayAndNewYear) {
  now_ = LocalTime(2026, 12, 31, 12);
  logs_.WriteCommLog("old year", "");
  // The same log object carries on over midnight, so the folder and the day must be worked out for
  // each entry, not kept from the first.
  now_ = LocalTime(2027, 1, 1, 12);
  logs_.WriteCommLog("new year", "");
  EXPECT_EQ(manager_test::ReadWhole(Year("2026") + "20261231_1.txt"), "old year\r\n");
  EXPECT_EQ(manager_test::ReadWhole(Year("2027") + "20270101_1.txt"), "new year\r\n");
}

TEST_F(ManagerLogsTest, SwitchOffWritesNothingButTheLogFolderIsMade) {
  // Removed first, so that the folder found afterwards was made by the write with the switch off.
  std::filesystem::remove_all(env_.install() + "Log");
  logs_.SetCommLogOn(false);
  logs_.WriteCommLog("entry", "u1");
  EXPECT_TRUE(std::filesystem::is_directory(env_.install() + "Log"));
  EXPECT_FALSE(std::filesystem::exists(Year()));
}

TEST_F(ManagerLogsTest, PrefixesAreMadeSafe) {
  // Each pair of dots becomes one underscore, taken from the left, and so does each separator,
  // reserved or control character: "../../etc/passwd" starts with four underscores, and in
  // "a..b...c" the third dot of the second run stays. Names are cut at 64 characters. The
  // control-character literal is split before the "e" because that letter would otherwise be read
  // as part of the hexadecimal escape.
  const struct {
    std::string name;
    std::string safe;
  } cases[] = {
      {"u1", "u1"},
      {"../../etc/passwd", "____etc_passwd"},
      {"a\\b/c", "a_b_c"},
      {"x:*?\"<>|y", "x_______y"},
      {std::string("t\x01\n\x7f"
                   "e"),
       "t___e"},
      {"a..b...c", "a_b_.c"},
      {std::string(80, 'n'), std::string(64, 'n')},
  };
  for (const auto& c : cases) EXPECT_EQ(manager::SafeLogFilePrefix(c.name), c.safe) << c.name;
  logs_.WriteCommLog("entry", "../x");
  EXPECT_EQ(manager_test::ReadWhole(Year() + "__x_20260307_1.txt"), "entry\r\n");
}

TEST_F(ManagerLogsTest, SystemAndTraceLines) {
  logs_.WriteSysLog("started", 0);
  // A line break inside the text is kept as it is; the entry still ends with a CR LF of its own.
  logs_.WriteSysLog("two\r\nlines", 1);
  logs_.WriteSysLog("posted", 2);
  // A 7 is none of the three kinds 0, 1 and 2 used above, and the line is marked as an error.
  logs_.WriteTraceLog("queued", 7);
  EXPECT_EQ(manager_test::ReadWhole(Year() + "SysLog.txt"),
            "[Information][2026-03-07 10:00:00] started\r\n"
            "[Error][2026-03-07 10:00:00] two\r\nlines\r\n"
            "[Notice][2026-03-07 10:00:00] posted\r\n");
  EXPECT_EQ(manager_test::ReadWhole(Year() + "TraceLog.txt"),
            "[Error][2026-03-07 10:00:00] queued\r\n");
}

TEST_F(ManagerLogsTest, LogListHoldsAHundredRowsNewestFirst) {
  RecordingList list;
  for (int i = 0; i < 100; ++i) logs_.AddLogListItem(list, "row " + std::to_string(i), 0);
  ASSERT_EQ(list.rows.size(), 100u);
  EXPECT_EQ(list.rows.front(), "Information|2026-03-07 10:00:00|row 99");
  // The 101st row does not push out the oldest one: the full list is emptied first, so the new row
  // stands alone.
  logs_.AddSysLog(list, "after", 2);
  ASSERT_EQ(list.rows.size(), 1u);
  EXPECT_EQ(list.rows.front(), "Notice|2026-03-07 10:00:00|after");
  // Only AddSysLog writes to the file as well; the hundred rows added by AddLogListItem left no
  // line there.
  EXPECT_EQ(manager_test::ReadWhole(Year() + "SysLog.txt"),
            "[Notice][2026-03-07 10:00:00] after\r\n");
}

TEST_F(ManagerLogsTest, CheckLogAndLastCheckTime) {
  logs_.SetServerClock([] { return int64_t{1234567890123}; });
  logs_.WriteCommCheckLog("check one\r\n");
  // The check log adds no line end: the first text brings its own CR LF, the second has none, and
  // the file ends without one.
  logs_.WriteCommCheckLog("check two");
  EXPECT_EQ(manager_test::ReadWhole(Year() + "CommCheckLog[20260307].txt"),
            "check one\r\ncheck two");
  // Writing to the check log also stores the server clock's value as decimal text in the options.
  EXPECT_EQ(manager::GetOption("LastCheckTime", false, ""), "1234567890123");
}

TEST_F(ManagerLogsTest, InstalledLogsServeTheFreeFunctions) {
  manager::WriteSysLog("nobody listens", 0);  // nothing installed: nothing written
  EXPECT_FALSE(manager::CommLogOn());
  manager::InstallManagerLogs(&logs_);
  manager::WriteSysLog("heard", 0);
  // The free function reports the switch of the installed object, which the fixture turned on;
  // before the installation it answered false.
  EXPECT_TRUE(manager::CommLogOn());
  manager::InstallManagerLogs(nullptr);
  EXPECT_EQ(manager_test::ReadWhole(Year() + "SysLog.txt"),
            "[Information][2026-03-07 10:00:00] heard\r\n");
}

TEST(ManagerLogsWithoutInstallationTest, NothingIsWrittenWithoutAnInstallPath) {
  manager_test::PlainEncoder encoder;
  qvtest::TestInstallation bare;  // no InstallPath value
  // If a missing install path were treated as an empty one, the year folder would become a
  // relative path and land here.
  const auto cwdBefore = std::filesystem::current_path();
  ManagerLogs logs(&encoder);
  logs.SetCommLogOn(true);
  logs.WriteCommLog("entry", "");
  logs.WriteSysLog("line", 0);
  EXPECT_FALSE(std::filesystem::exists(bare.install() + "Log"));
  // Not into the current folder either.
  const std::string year = manager::YearText(manager::ToLocalStamp(LogClock::now()));
  EXPECT_FALSE(std::filesystem::exists(cwdBefore / year));
}

}  // namespace
