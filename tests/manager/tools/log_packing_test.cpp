// The packing of the day's logs: which files are copied (plain or decoded), the archive the
// manager makes of the work folder (no clear copy left beside it), and the errors of each step.
#include "manager/tools/log_packing/log_packing.h"

#include <gtest/gtest.h>

#include <map>

#include "manager/tools/zip/memory_zip.h"
#include "qvplatform/paths.h"
#include "tools_fakes.h"
#include "tools_test_support.h"

namespace {

using manager::PackedCopy;
using tools_test::BracketDecoder;
using tools_test::FailingFileSystem;

// Fills the year folder of a test installation with logs to pack and logs to leave out, then packs
// into work_. Members are initialised in the order they are declared, so env_ must stay ahead of
// the paths built from it.
class LogPackingTest : public ::testing::Test {
 protected:
  LogPackingTest() {
    const std::map<std::string, std::string> logs = {
        {"SysLog.txt", "[Information][2026-03-05 12:00:00] started\r\n"},
        {"TraceLog.txt", "trace\r\n"},
        {"CommCheckLog[20260305].txt", "check of today\r\n"},
        {"CommCheckLog[20260304].txt", "check of yesterday\r\n"},
        {"20260305_1.txt", "AAA\r\nBB\r\n"},
        {"hs01_20260305_2.txt", "CC\r\nlast line without LF"},
        {"20260305_1_plain.txt", "[AAA][BB]"},
        {"20260304_1.txt", "DD\r\n"},
        {"20260305.log", "not a text file\r\n"},
    };
    (void)platform::DefaultFileSystem().CreateFolder(year_);
    for (const auto& [name, content] : logs) {
      EXPECT_TRUE(platform::DefaultFileSystem().WriteFile(year_ + name, content).ok());
    }
  }

  // FixedDay takes the place of the clock; the names expected in the tests put it at 20260305.
  void Pack(platform::FileSystem& fs) {
    manager::LogPacking packing(decoder_, fs, tools_test::FixedDay, work_);
    packing.Run();
  }
  void Pack() { Pack(fs_); }
  // Lists through the default file system, so that a test's injected failures do not touch the
  // check itself.
  std::vector<std::string> WorkFiles() {
    std::vector<platform::FolderEntry> entries;
    (void)platform::DefaultFileSystem().ListFolder(work_, &entries);
    std::vector<std::string> names;
    for (const auto& entry : entries) names.push_back(entry.name);
    return names;
  }
  tools_test::ToolsEnvironment env_;
  const std::string year_ = env_.install() + "Log/2026/";
  const std::string work_ = env_.installation().root() + "QVSDKTemp/";
  // The same folder without its closing separator, so that the expected archive path gets exactly
  // one.
  const std::string folder_ = env_.installation().root() + "QVSDKTemp";
  BracketDecoder decoder_;
  FailingFileSystem fs_{[](std::string_view) { return false; }};
  // What should be packed from the nine logs above. The decoder puts each entry in brackets, so
  // AAA and BB become [AAA][BB]; hs01_20260305_2.txt gives only [CC], because its last line has no
  // LF.
  const std::map<std::string, std::string> dayCopies_ = {
      {"SysLog.txt", "[Information][2026-03-05 12:00:00] started\r\n"},
      {"CommCheckLog[20260305].txt", "check of today\r\n"},
      {"20260305_1.txt", "[AAA][BB]"},
      {"hs01_20260305_2.txt", "[CC]"},
  };
};

// The rows fix that letter case counts (SysLog.txt is packed, syslog.txt is not), that text may
// stand before the day, and that a _plain file is left out even when its day matches.
TEST(ClassifyLogFileTest, WhichFilesArePackedAndHow) {
  const struct {
    const char* name;
    PackedCopy copy;
  } cases[] = {
      {"SysLog.txt", PackedCopy::kPlain},
      {"SysLog_old.txt", PackedCopy::kPlain},
      {"CommCheckLog[20260305].txt", PackedCopy::kPlain},
      {"CommCheckLog[20260304].txt", PackedCopy::kLeftOut},
      {"20260305_1.txt", PackedCopy::kDecoded},
      {"hs01(Request)_20260305_3.txt", PackedCopy::kDecoded},
      {"20260305_1_plain.txt", PackedCopy::kLeftOut},
      {"20260304_1.txt", PackedCopy::kLeftOut},
      {"TraceLog.txt", PackedCopy::kLeftOut},
      {"syslog.txt", PackedCopy::kLeftOut},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(manager::ClassifyLogFile(c.name, "20260305"), c.copy) << c.name;
  }
}

TEST_F(LogPackingTest, TheDaysLogsArePackedIntoAnArchiveAndNoClearCopyStays) {
  // An older archive of the day goes first.
  ASSERT_TRUE(platform::DefaultFileSystem().CreateFolder(work_).ok());
  // The content is no zip archive, so the checks of the entries below would fail if it were still
  // there.
  ASSERT_TRUE(platform::DefaultFileSystem().WriteFile(work_ + "20260305.zip", "older").ok());
  Pack();
  const std::string archive = folder_ + "/20260305.zip";
  // The archive must be the only file left: the plain and decoded copies it was made from are
  // gone.
  EXPECT_EQ(WorkFiles(), (std::vector<std::string>{"20260305.zip"}));
  EXPECT_EQ(env_.Boxes(), (std::vector<std::string>{"SDKM195" + archive}));
  std::string bytes;
  ASSERT_TRUE(platform::DefaultFileSystem().ReadFile(archive, &bytes).ok());
  std::vector<manager::ZipEntry> entries;
  ASSERT_TRUE(manager::ReadZipEntries(bytes, &entries));
  // The folder itself is packed, as the archivers do.
  std::map<std::string, std::string> packed;
  // Going through a map makes the comparison independent of the order of the entries in the
  // archive.
  for (const auto& entry : entries) packed[entry.name] = entry.content;
  std::map<std::string, std::string> expected;
  for (const auto& [name, content] : dayCopies_) expected["QVSDKTemp/" + name] = content;
  EXPECT_EQ(packed, expected);
}

TEST_F(LogPackingTest, ErrorsOfTheSteps) {
  // Each row fails the file calls whose path its predicate matches and expects exactly one box.
  // The second row fails nothing and leaves the year folder empty instead.
  const struct {
    const char* name;
    std::function<bool(std::string_view)> failing;
    bool emptyYear;
    const char* box;
  } cases[] = {
      {"no work folder", [this](std::string_view p) { return p == work_; }, false,
       "SDKM191: SDKM191"},
      {"no log of the year", [](std::string_view) { return false; }, true, "SDKM192: SDKM192"},
      {"a copy cannot be made", [this](std::string_view p) { return p.find(work_) == 0; }, false,
       "SDKM164: SDKM164"},
      {"a log cannot be read",
       [this](std::string_view p) {
         // The log and its copy in the work folder end with the same name, so the second condition
         // limits the failure to reading the source.
         return tools_test::EndsWith(p, "20260305_1.txt") && p.find(work_) != 0;
       },
       false, "SDKM193: SDKM193"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // An installation of its own for each row: the row sees only the logs written here, not those
    // of the fixture.
    tools_test::ToolsEnvironment env;
    const std::string year = env.install() + "Log/2026/";
    (void)platform::DefaultFileSystem().CreateFolder(year);
    if (!c.emptyYear) {
      (void)platform::DefaultFileSystem().WriteFile(year + "20260305_1.txt", "AAA\r\n");
      (void)platform::DefaultFileSystem().WriteFile(year + "trace.log", "x");
    }
    (void)platform::DefaultFileSystem().DeleteFile(work_ + "20260305.zip");
    FailingFileSystem fs(c.failing);
    manager::LogPacking packing(decoder_, fs, tools_test::FixedDay, work_);
    packing.Run();
    EXPECT_EQ(env.Boxes(), (std::vector<std::string>{c.box}));
    // The rows share work_, so an archive left there is deleted before each run; otherwise this
    // check could find an older one.
    EXPECT_FALSE(platform::DefaultFileSystem().Exists(work_ + "20260305.zip"));
  }
}

TEST_F(LogPackingTest, WithoutAnInstallationNothingIsReadFromTheCurrentFolder) {
  env_.installation().SetApplicationValue("InstallPath", "");
  Pack();
  // The same box as for a year folder without logs, although the logs the fixture wrote are still
  // on disk.
  EXPECT_EQ(env_.Boxes(), (std::vector<std::string>{"SDKM192: SDKM192"}));
}

}  // namespace
