// The packing of the day's logs: which files are copied (plain or decoded), which archiver packs
// the work folder and with what arguments, the manager's own ZIP when none is there, the
// archiver's failure, and the errors of each step.
#include "manager/tools/log_packing/log_packing.h"

#include <gtest/gtest.h>

#include <map>

#include "manager/tools/log_packing/archivers.h"
#include "manager/tools/zip/memory_zip.h"
#include "qvplatform/paths.h"
#include "tools_fakes.h"
#include "tools_test_support.h"

namespace {

using manager::PackedCopy;
using tools_test::BracketDecoder;
using tools_test::FailingFileSystem;

constexpr char kAppPaths[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\";

// Records each run with the work folder's files as they were, and makes the archive (the last
// argument but one) unless told otherwise.
class FakeRunner : public manager::ProgramRunner {
 public:
  manager::ProgramRun Run(const std::vector<std::string>& arguments, std::string& output) override {
    runs.push_back(arguments);
    std::vector<platform::FolderEntry> entries;
    (void)platform::DefaultFileSystem().ListFolder(arguments.back(), &entries);
    seen.clear();
    for (const auto& entry : entries) {
      std::string content;
      (void)platform::DefaultFileSystem().ReadFile(arguments.back() + "/" + entry.name, &content);
      seen[entry.name] = content;
    }
    if (makeArchive) {
      (void)platform::DefaultFileSystem().WriteFile(arguments[arguments.size() - 2], "archive");
    }
    output += "packing...";
    return result;
  }

  std::vector<std::vector<std::string>> runs;
  std::map<std::string, std::string> seen;
  manager::ProgramRun result{true, 0};
  bool makeArchive = true;
};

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

  void Pack(platform::FileSystem& fs) {
    manager::LogPacking packing(decoder_, runner_, fs, tools_test::FixedDay, work_);
    packing.Run();
  }
  void Pack() { Pack(fs_); }
  std::vector<std::string> WorkFiles() {
    std::vector<platform::FolderEntry> entries;
    (void)platform::DefaultFileSystem().ListFolder(work_, &entries);
    std::vector<std::string> names;
    for (const auto& entry : entries) names.push_back(entry.name);
    return names;
  }
  void Register(const std::string& program, const std::string& folder) {
    env_.installation().SetValue(platform::kHKeyLocalMachine, kAppPaths + program, "Path", folder);
  }

  tools_test::ToolsEnvironment env_;
  const std::string year_ = env_.install() + "Log/2026/";
  const std::string work_ = env_.installation().root() + "QVSDKTemp/";
  const std::string folder_ = env_.installation().root() + "QVSDKTemp";
  BracketDecoder decoder_;
  FakeRunner runner_;
  FailingFileSystem fs_{[](std::string_view) { return false; }};
  const std::map<std::string, std::string> dayCopies_ = {
      {"SysLog.txt", "[Information][2026-03-05 12:00:00] started\r\n"},
      {"CommCheckLog[20260305].txt", "check of today\r\n"},
      {"20260305_1.txt", "[AAA][BB]"},
      {"hs01_20260305_2.txt", "[CC]"},
  };
};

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

TEST_F(LogPackingTest, TheDaysLogsArePackedByTheFirstArchiverFound) {
  Register("WinRAR.exe", "/opt/winrar");
  Register("7zFM.exe", "/opt/7zip");
  ASSERT_TRUE(platform::DefaultFileSystem().CreateFolder(work_).ok());
  ASSERT_TRUE(platform::DefaultFileSystem().WriteFile(work_ + "20260305.rar", "older").ok());
  Pack();
  ASSERT_EQ(runner_.runs.size(), 1u);
  const std::string archive = folder_ + "/20260305.rar";
  EXPECT_EQ(runner_.runs[0], (std::vector<std::string>{"/opt/winrar/rar", "a", archive, folder_}));
  // The older archive went first; the copies were there when the archiver ran.
  EXPECT_EQ(runner_.seen, dayCopies_);
  EXPECT_EQ(WorkFiles(), (std::vector<std::string>{"20260305.rar"}));
  EXPECT_EQ(env_.Boxes(), (std::vector<std::string>{"SDKM195" + archive}));
}

TEST(ArchiversTest, TheArchiversInTheirOrder) {
  const struct {
    const char* registered;  // the App Paths key made, if any
    const char* folder;      // its Path value; null: none
    std::set<std::string> systemPrograms;
    std::vector<std::string> command;  // without the archive and the folder
    const char* extension;
  } cases[] = {
      {"HaoZip.exe", "/opt/haozip", {"/usr/bin/7z"}, {"/opt/haozip/HaoZipC", "a", "-tzip"}, ".zip"},
      {"HaoZip.exe", nullptr, {}, {"/HaoZipC", "a", "-tzip"}, ".zip"},
      {"7zFM.exe", "/opt/7-Zip/", {}, {"/opt/7-Zip/7z", "a"}, ".zip"},
      {nullptr, nullptr, {"/usr/bin/7z", "/usr/bin/zip"}, {"/usr/bin/7z", "a"}, ".zip"},
      {nullptr, nullptr, {"/usr/bin/zip"}, {"/usr/bin/zip", "-r", "-q"}, ".zip"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command.front());
    tools_test::ToolsEnvironment env;
    if (c.registered != nullptr) {
      env.installation().SetValue(platform::kHKeyLocalMachine,
                                  kAppPaths + std::string(c.registered),
                                  c.folder != nullptr ? "Path" : "Other", c.folder ? c.folder : "");
    }
    FailingFileSystem fs([](std::string_view) { return false; });
    fs.programs = c.systemPrograms;
    const auto found = manager::FindArchiver(fs);
    ASSERT_TRUE(found.has_value());
    std::vector<std::string> expected = c.command;
    expected.push_back("/w/20260305" + std::string(c.extension));
    expected.push_back("/w");
    EXPECT_EQ(manager::ArchiverCommand(
                  *found, "/w/20260305" + std::string(found->archiver->extension), "/w"),
              expected);
  }
}

TEST_F(LogPackingTest, TheRegistryLookUpsOfTheThreeArchivers) {
  std::string folder = "untouched";
  EXPECT_FALSE(manager::IsWinRARInstalled(folder));
  EXPECT_EQ(folder, "untouched");
  Register("WinRAR.exe", "/opt/rar");
  env_.installation().SetValue(platform::kHKeyLocalMachine, kAppPaths + std::string("7zFM.exe"),
                               "Other", "x");
  EXPECT_TRUE(manager::IsWinRARInstalled(folder));
  EXPECT_EQ(folder, "/opt/rar");
  EXPECT_FALSE(manager::IsHaoZipInstalled(folder));
  EXPECT_TRUE(manager::Is7zInstalled(folder));
  EXPECT_EQ(folder, "");
}

TEST_F(LogPackingTest, WithoutAnArchiverTheManagerPacksTheFolderItself) {
  Pack();
  EXPECT_TRUE(runner_.runs.empty());
  const std::string archive = folder_ + "/20260305.zip";
  EXPECT_EQ(WorkFiles(), (std::vector<std::string>{"20260305.zip"}));
  EXPECT_EQ(env_.Boxes(), (std::vector<std::string>{"SDKM195" + archive}));
  std::string bytes;
  ASSERT_TRUE(platform::DefaultFileSystem().ReadFile(archive, &bytes).ok());
  std::vector<manager::ZipEntry> entries;
  ASSERT_TRUE(manager::ReadZipEntries(bytes, &entries));
  // The folder itself is packed, as the archivers do.
  std::map<std::string, std::string> packed;
  for (const auto& entry : entries) packed[entry.name] = entry.content;
  std::map<std::string, std::string> expected;
  for (const auto& [name, content] : dayCopies_) expected["QVSDKTemp/" + name] = content;
  EXPECT_EQ(packed, expected);
}

TEST_F(LogPackingTest, AnArchiverThatFailsLeavesTheCopiesAndSaysSo) {
  const struct {
    const char* name;
    manager::ProgramRun result;
    bool makesArchive;
  } cases[] = {{"not started", {false, -1}, false},
               {"exit status 2", {true, 2}, true},
               {"no archive made", {true, 0}, false}};
  Register("WinRAR.exe", "/opt/winrar");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    runner_.result = c.result;
    runner_.makeArchive = c.makesArchive;
    const size_t boxes = env_.Boxes().size();
    Pack();
    ASSERT_EQ(env_.Boxes().size(), boxes + 1);
    EXPECT_EQ(env_.Boxes().back(), "SDKM196" + folder_);
    for (const auto& [name, content] : dayCopies_) {
      std::string copy;
      EXPECT_TRUE(platform::DefaultFileSystem().ReadFile(work_ + name, &copy).ok()) << name;
      EXPECT_EQ(copy, content);
    }
  }
}

TEST_F(LogPackingTest, ErrorsOfTheSteps) {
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
         return tools_test::EndsWith(p, "20260305_1.txt") && p.find(work_) != 0;
       },
       false, "SDKM193: SDKM193"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    tools_test::ToolsEnvironment env;
    const std::string year = env.install() + "Log/2026/";
    (void)platform::DefaultFileSystem().CreateFolder(year);
    if (!c.emptyYear) {
      (void)platform::DefaultFileSystem().WriteFile(year + "20260305_1.txt", "AAA\r\n");
      (void)platform::DefaultFileSystem().WriteFile(year + "trace.log", "x");
    }
    (void)platform::DefaultFileSystem().DeleteFile(work_ + "20260305.zip");
    FailingFileSystem fs(c.failing);
    FakeRunner runner;
    manager::LogPacking packing(decoder_, runner, fs, tools_test::FixedDay, work_);
    packing.Run();
    EXPECT_EQ(env.Boxes(), (std::vector<std::string>{c.box}));
    EXPECT_TRUE(runner.runs.empty());
    EXPECT_FALSE(platform::DefaultFileSystem().Exists(work_ + "20260305.zip"));
  }
}

TEST_F(LogPackingTest, WithoutAnInstallationNothingIsReadFromTheCurrentFolder) {
  env_.installation().SetApplicationValue("InstallPath", "");
  Pack();
  EXPECT_EQ(env_.Boxes(), (std::vector<std::string>{"SDKM192: SDKM192"}));
}

TEST_F(LogPackingTest, TheSystemsZipMakesAnArchiveOfTheCopies) {
  if (!platform::DefaultFileSystem().Exists("/usr/bin/zip")) GTEST_SKIP() << "no /usr/bin/zip";
  fs_.programs = {"/usr/bin/zip"};
  manager::LogPacking packing(decoder_, manager::DefaultProgramRunner(), fs_, tools_test::FixedDay,
                              work_);
  packing.Run();
  const std::string archive = folder_ + "/20260305.zip";
  ASSERT_EQ(env_.Boxes(), (std::vector<std::string>{"SDKM195" + archive}));
  std::string bytes;
  ASSERT_TRUE(platform::DefaultFileSystem().ReadFile(archive, &bytes).ok());
  std::vector<manager::ZipEntry> entries;
  ASSERT_TRUE(manager::ReadZipEntries(bytes, &entries));
  std::map<std::string, std::string> packed;
  for (const auto& entry : entries) {
    const std::string name(platform::PathFileName(entry.name));
    if (!name.empty()) packed[name] = entry.content;
  }
  EXPECT_EQ(packed, dayCopies_);
}

TEST(ProgramRunnerTest, RunsAnArgumentVectorAndCollectsItsOutput) {
  manager::ProgramRunner& runner = manager::DefaultProgramRunner();
  std::string output = "before:";
  manager::ProgramRun run = runner.Run({"/bin/sh", "-c", "echo out; echo err >&2; exit 3"}, output);
  EXPECT_TRUE(run.started);
  EXPECT_EQ(run.exit_code, 3);
  EXPECT_EQ(output, "before:out\nerr\n");

  // No shell reads the arguments: a file name with shell characters stays one argument.
  output.clear();
  run = runner.Run({"/bin/echo", "a; rm -rf x", "$(id)"}, output);
  EXPECT_EQ(output, "a; rm -rf x $(id)\n");

  for (const char* program : {"/no/such/program", "echo", ""}) {
    output.clear();
    run = runner.Run({program}, output);
    EXPECT_FALSE(run.started) << program;
    EXPECT_EQ(output, "");
  }
}

}  // namespace
