// The communication log: Base64 lines ended by exactly CR LF, the level tags, the restart of a
// file above 5120 bytes, and the real result of the write.
#include "comm/log/comm_log.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "framework/types/base64.h"

namespace {

class CommLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = "/tmp/qvcom-log-XXXXXX";
    // mkdtemp replaces the six X in place, so pattern holds the real path afterwards; the slash is
    // added because names are joined to the path directly.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    install_ = pattern + "/";
    std::filesystem::create_directories(install_ + "SysProp");
    log_ = install_ + "SysProp/comm.log";
  }
  void TearDown() override { std::filesystem::remove_all(install_); }

  std::string ReadLog() {
    std::ifstream in(log_, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

  // The decoded entries of the log.
  std::vector<std::string> Entries() {
    std::vector<std::string> entries;
    const std::string text = ReadLog();
    size_t start = 0;
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
      entries.push_back(Base64::Decode(text.substr(start, end - start)));
    }
    // A rest without CR LF never enters the list, so it is caught here. EXPECT is needed because
    // ASSERT returns without a value and works only in void functions.
    EXPECT_EQ(start, text.size()) << "every line ends with CR LF";
    return entries;
  }

  std::string install_;
  std::string log_;
};

TEST_F(CommLogTest, EntriesAreBase64LinesWithTagTimeSubjectAndText) {
  ASSERT_TRUE(qvcom::AppendCommLog(install_, "host1:443", "connected", qvcom::kCommLogInfo));
  ASSERT_TRUE(qvcom::AppendCommLog(install_, "host2", "404 - not found", qvcom::kCommLogError));
  ASSERT_TRUE(qvcom::AppendCommLog(install_, "h", "w", qvcom::kCommLogWarn));
  // Level 3 is none of the levels used above; the entry is still written, with UNKNOWN in place of
  // a bracketed tag.
  ASSERT_TRUE(qvcom::AppendCommLog(install_, "h", "u", 3));
  const std::vector<std::string> entries = Entries();
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(ReadLog().find("\r\r"), std::string::npos) << "no CR CR LF";
  EXPECT_EQ(entries[0].rfind("[INFO],", 0), 0u);
  // Skips the 7 characters of "[INFO]," and the 24 of the time, which changes from run to run.
  EXPECT_EQ(entries[0].substr(7 + 24), ",host1:443,connected");
  EXPECT_EQ(entries[1].rfind("[ERROR],", 0), 0u);
  EXPECT_EQ(entries[2].rfind("[WARN],", 0), 0u);
  EXPECT_EQ(entries[3].rfind("UNKNOWN,", 0), 0u);
}

TEST_F(CommLogTest, TimeHasTheFixedAsctimeForm) {
  // tm counts years from 1900, months and weekdays from 0, so 93, 5 and 4 mean 1993, June and
  // Thursday. The day is padded with a blank, the clock with zeros, and no newline follows.
  std::tm time{};
  time.tm_year = 93;
  time.tm_mon = 5;
  time.tm_mday = 3;
  time.tm_wday = 4;
  time.tm_hour = 9;
  time.tm_min = 5;
  time.tm_sec = 8;
  EXPECT_EQ(qvcom::AsctimeText(time), "Thu Jun  3 09:05:08 1993");
  EXPECT_EQ(qvcom::CommLogLine(2, "T", "s", "t"), Base64::Encode("[INFO],T,s,t") + "\r\n");
}

TEST_F(CommLogTest, FileAbove5120BytesIsStartedAnew) {
  // The temporary stream closes at the end of the statement, so all 5120 bytes are in the file
  // before AppendCommLog runs. The first append finds exactly the limit and keeps the file; it
  // leaves more than 5120 bytes, so the second one replaces it.
  std::ofstream(log_, std::ios::binary) << std::string(qvcom::kCommLogMaxSize, 'x');
  ASSERT_TRUE(qvcom::AppendCommLog(install_, "h", "t", qvcom::kCommLogInfo));
  EXPECT_EQ(ReadLog().substr(0, 5120), std::string(5120, 'x')) << "5120 bytes: appended";
  EXPECT_GT(ReadLog().size(), 5120u);
  ASSERT_TRUE(qvcom::AppendCommLog(install_, "h", "again", qvcom::kCommLogInfo));
  ASSERT_EQ(Entries().size(), 1u) << "5121 bytes and more: replaced";
  EXPECT_NE(Entries()[0].find(",again"), std::string::npos);
}

TEST_F(CommLogTest, TheLogIsTheUsersAloneWhenMadeAndWhenStartedAnew) {
  const auto mode = [&] { return std::filesystem::status(log_).permissions(); };
  constexpr auto kOwnerOnly =
      std::filesystem::perms::owner_read | std::filesystem::perms::owner_write;
  // Under umask 022 a file made with the usual mode 0666 would end up 0644, so an owner-only
  // result must come from the log itself. The outcome is asserted only after the umask is
  // restored, because a failing ASSERT leaves the test at once.
  const mode_t umask_before = ::umask(022);
  const bool made = qvcom::AppendCommLog(install_, "h", "first", qvcom::kCommLogInfo);
  ::umask(umask_before);
  ASSERT_TRUE(made);
  EXPECT_EQ(mode(), kOwnerOnly);
  // A log left open to others by an earlier version is closed at its next entry...
  std::filesystem::permissions(log_, std::filesystem::perms::others_read,
                               std::filesystem::perm_options::add);
  ASSERT_TRUE(qvcom::AppendCommLog(install_, "h", "second", qvcom::kCommLogInfo));
  EXPECT_EQ(mode(), kOwnerOnly);
  // ...and when it starts anew.
  std::filesystem::permissions(log_, std::filesystem::perms::others_read,
                               std::filesystem::perm_options::add);
  std::ofstream(log_, std::ios::binary | std::ios::app) << std::string(qvcom::kCommLogMaxSize, 'x');
  ASSERT_TRUE(qvcom::AppendCommLog(install_, "h", "again", qvcom::kCommLogInfo));
  EXPECT_EQ(mode(), kOwnerOnly);
}

TEST_F(CommLogTest, NothingIsWrittenWithoutAFolderAndFailuresAreReported) {
  EXPECT_FALSE(qvcom::AppendCommLog("", "h", "t", qvcom::kCommLogInfo));
  std::filesystem::remove_all(install_ + "SysProp");
  // AppendCommLog does not make a missing SysProp folder but returns false, which is why SetUp
  // creates it.
  EXPECT_FALSE(qvcom::AppendCommLog(install_, "h", "t", qvcom::kCommLogInfo));
}

}  // namespace
