/*
 * Scripted bank replies and downloads drive the updater from the version query to the start of the
 * new program. The bank script reads versionReply_ and digestReply_ at each post, and Download
 * reads payload_, so a test changes an answer by assigning a field before its next call. The host
 * records posts, addresses and started programs, while the downloaded file and the day's marker
 * are real files in a temporary installation. The day is recorded after an up-to-date reply or a
 * restart but not after a failed query or download, which decides whether a second run on the same
 * day asks again.
 */
#include "updater/self_updater.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "updater/marker_file.h"
#include "updater_test_host.h"

namespace updater {
namespace {

TEST(IsOlderVersionTest, ComparesTheTextsByteByByte) {
  struct Case {
    const char* own;
    const char* latest;
    bool older;
  };
  const Case cases[] = {
      {"1.0.0.0", "1.0.0.1", true},   {"1.0.0.0", "1.0.0.0", false}, {"1.0.0.1", "1.0.0.0", false},
      {"1.0.0.9", "1.0.0.10", false},  // text, not numbers
      {"1.0.0", "1.0.0.0", true},     {"1.0.0.0", "", false},        {"", "", false},
      {"1.0.0.0", "\xB1.0", true},  // bytes are unsigned
  };
  for (const Case& c : cases) EXPECT_EQ(IsOlderVersion(c.own, c.latest), c.older) << c.own;
}

class SelfUpdaterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    updater_test::SetSetting(kUpdaterDownloadAddressSetting,
                             "http://dl.bank.example/download/QV/QVAs/");
    // The script captures the fixture, not the replies, so later assignments take effect. A body
    // of another kind gets no answer, which TestHost reports as a failed post.
    host_.bank_ = [this](const std::string& body) -> std::optional<std::string> {
      if (body.starts_with("Cmd=2308&PRDINF=QVTOLVER&USRGRO=")) return versionReply_;
      if (body.starts_with("Cmd=2308&PRDINF=QVTOLSHA&USRGRO=")) return digestReply_;
      return std::nullopt;
    };
    // Download follows this pointer without a test for null, so it must be set before a test runs
    // an update.
    host_.downloads_ = &downloads_;
  }

  // A host whose downloads write the scripted bytes.
  struct Host : updater_test::TestHost {
    using TestHost::TestHost;
    bool Download(const std::string& address, const std::string& outputPath,
                  std::string* error) override {
      downloads_->push_back(address);
      if (!payload_) {
        *error = "getHttpFileSize";
        (void)Files().WriteFile(outputPath, "partial");  // what a broken transfer leaves
        // The partial file stays on disk, so the failed-download case has something that the
        // updater must remove.
        return false;
      }
      // Mode 0600 has no execute bit. The 0755 found after an update therefore comes from the
      // updater and not from the download.
      return Files().WriteFile(outputPath, *payload_, 0600).ok();
    }
    std::vector<std::string>* downloads_ = nullptr;
    std::optional<std::string> payload_ = "new program";
  };

  // The third text, C042, comes back both as USRGRO in the queries and as the group's download
  // folder. The caller name also chooses which marker is checked.
  RunArguments Arguments(const std::string& caller = "QVSdkManager.exe") {
    return {"TOKEN", "U001", "C042", caller, "1.0.0.0"};
  }
  bool Exists(const std::string& name) {
    return platform::DefaultFileSystem().Exists(host_.programFolder_ + name);
  }

  // Must stand before host_, which takes its folders from the installation. The markers need the
  // SysData folder.
  qvtest::TestInstallation installation_{qvtest::InstallationPlan().Folders({"SysData"})};
  Host host_{installation_};
  std::optional<std::string> versionReply_ = "1.0.0.1C";
  std::optional<std::string> digestReply_ = Sha256Hex("new program");
  std::vector<std::string> downloads_;
};

// The last character is cut off and the rest compared, so "1" leaves an empty version, which is
// never newer. An upper-case S selects the group's folder, and the other letters tried here select
// Common. UNFOUND must be caught before the comparison, because 'U' sorts above '1' and it would
// pass for a newer version.
TEST_F(SelfUpdaterTest, TheReplyDecidesUpdateAndAddress) {
  struct Case {
    std::optional<std::string> reply;
    SelfUpdater::CheckResult result;
    const char* address;
  };
  const std::string base = "http://dl.bank.example/download/QV/QVAs/";
  const Case cases[] = {
      {"1.0.0.1S", SelfUpdater::kNewerVersion, "C042/QVAs-1.0.0.1.exe"},
      {"1.0.0.1C", SelfUpdater::kNewerVersion, "Common/QVAs-1.0.0.1.exe"},
      {"1.0.0.1s", SelfUpdater::kNewerVersion, "Common/QVAs-1.0.0.1.exe"},
      {"1.0.0.0S", SelfUpdater::kUpToDate, ""},
      {"0.9.9.9C", SelfUpdater::kUpToDate, ""},
      {"", SelfUpdater::kUpToDate, ""},
      {"1", SelfUpdater::kUpToDate, ""},
      {"UNFOUND", SelfUpdater::kQueryFailed, ""},
      {std::nullopt, SelfUpdater::kQueryFailed, ""},
  };
  for (const Case& c : cases) {
    versionReply_ = c.reply;
    // The check below compares the whole list of posts, so those of the previous case have to go
    // first.
    host_.posts_.clear();
    SelfUpdater updater(host_, Arguments());
    EXPECT_EQ(updater.CheckVersion(), c.result) << c.reply.value_or("<failed>");
    // Without a newer version the address stays the bare setting, because c.address is empty in
    // those cases.
    EXPECT_EQ(updater.downloadAddress(), base + c.address) << c.reply.value_or("<failed>");
    EXPECT_EQ(host_.posts_, std::vector<std::string>{"Cmd=2308&PRDINF=QVTOLVER&USRGRO=C042"});
  }
}

TEST_F(SelfUpdaterTest, ANewerCheckedVersionIsStartedFromQVAsFolderAndTheDayRecorded) {
  EXPECT_EQ(RunDailyUpdate(host_, Arguments()), DailyUpdateOutcome::kRestarted);
  EXPECT_EQ(downloads_, std::vector<std::string>{
                            "http://dl.bank.example/download/QV/QVAs/Common/QVAs-1.0.0.1.exe"});
  // The digest query sends the version reply whole, with its letter, and not the cut version.
  EXPECT_EQ(host_.posts_.back(), "Cmd=2308&PRDINF=QVTOLSHA&USRGRO=C042&VERSION=1.0.0.1C");
  ASSERT_EQ(host_.started_.size(), 1u);
  const std::string program = host_.programFolder_ + "QVAs01";
  EXPECT_EQ(host_.started_[0].path, program);
  // The program's own path comes first, as argv[0]. The own version is not handed on.
  EXPECT_EQ(host_.started_[0].arguments,
            (std::vector<std::string>{program, "TOKEN", "U001", "C042", "QVSdkManager.exe"}));
  struct stat info {};
  ASSERT_EQ(stat(program.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0755u);
  EXPECT_TRUE(CheckMarker(host_, false, kDateKey, "QVSdkManager.exe"));

  // The same day asks nothing more; no caller name gives three arguments.
  host_.posts_.clear();
  EXPECT_EQ(RunDailyUpdate(host_, Arguments()), DailyUpdateOutcome::kAlreadyChecked);
  EXPECT_TRUE(host_.posts_.empty());
  // Entry 0 must belong to the direct StartNewVersion call below, which needs no CheckVersion
  // before it. QVAs01 is still in the folder from the first run.
  host_.started_.clear();
  SelfUpdater updater(host_, Arguments(""));
  EXPECT_TRUE(updater.StartNewVersion());
  EXPECT_EQ(host_.started_[0].arguments,
            (std::vector<std::string>{program, "TOKEN", "U001", "C042"}));
}

// All cases run on the same day. Had one of them recorded the day, the next would return
// kAlreadyChecked instead of kDownloadFailed.
TEST_F(SelfUpdaterTest, AnUncheckedOrFailedDownloadIsRemovedNotStartedAndAskedForAgain) {
  struct Case {
    const char* name;
    std::optional<std::string> payload;
    std::optional<std::string> digest;
  };
  const Case cases[] = {
      {"digest differs", "tampered program", Sha256Hex("new program")},
      {"no digest", "new program", std::nullopt},
      {"digest not SHA-256", "new program", MD5Hex("new program")},
      {"download failed", std::nullopt, Sha256Hex("new program")},
  };
  for (const Case& c : cases) {
    host_.payload_ = c.payload;
    digestReply_ = c.digest;
    EXPECT_EQ(RunDailyUpdate(host_, Arguments()), DailyUpdateOutcome::kDownloadFailed) << c.name;
    EXPECT_TRUE(host_.started_.empty()) << c.name;
    EXPECT_FALSE(Exists("QVAs01")) << c.name;
    EXPECT_FALSE(CheckMarker(host_, false, kDateKey, "QVSdkManager.exe")) << c.name;
  }
  // The stated digest may come in upper case and with a line end.
  host_.payload_ = "new program";
  std::string upper = Sha256Hex("new program");
  // std::toupper is undefined for negative values, hence the cast to unsigned char.
  for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  digestReply_ = upper + "\r\n";
  EXPECT_EQ(RunDailyUpdate(host_, Arguments()), DailyUpdateOutcome::kRestarted);
}

TEST_F(SelfUpdaterTest, UpToDateRecordsTheDayAndAFailedQueryDoesNot) {
  versionReply_ = "UNFOUND";
  EXPECT_EQ(RunDailyUpdate(host_, Arguments()), DailyUpdateOutcome::kQueryFailed);
  EXPECT_FALSE(CheckMarker(host_, false, kDateKey, "QVSdkManager.exe"));
  versionReply_ = "1.0.0.0S";
  EXPECT_EQ(RunDailyUpdate(host_, Arguments()), DailyUpdateOutcome::kUpToDate);
  EXPECT_TRUE(CheckMarker(host_, false, kDateKey, "QVSdkManager.exe"));
  EXPECT_TRUE(downloads_.empty());
  host_.startSucceeds_ = false;
  // The run above recorded 2026/12/14, so without a new day this one would end at kAlreadyChecked
  // and never reach the failing start.
  host_.today_ = "2026/12/15";
  versionReply_ = "1.0.0.2C";
  EXPECT_EQ(RunDailyUpdate(host_, Arguments()), DailyUpdateOutcome::kStartFailed);
}

}  // namespace
}  // namespace updater
