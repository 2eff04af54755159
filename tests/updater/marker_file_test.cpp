#include "updater/marker_file.h"

#include <gtest/gtest.h>

#include "framework/types/base64.h"
#include "updater_test_host.h"

namespace updater {
namespace {

using namespace std::string_literals;

TEST(MergeMarkerEntryTest, FindsReplacesAppendsOrInsertsTheEntry) {
  struct Case {
    std::string content;
    const char* key;
    const char* entry;
    bool equal;
    std::string after;
  };
  const Case cases[] = {
      {"", "date:", "date:2026/12/14;", false, "date:2026/12/14;"},
      {"date:2026/12/14;\0"s, "date:", "date:2026/12/14;", true, "date:2026/12/14;\0"s},
      {"date:2026/12/13;md5:ab;\0"s, "date:", "date:2026/12/14;", false,
       "date:2026/12/14;md5:ab;\0"s},
      {"date:2026/12/13;\0md5:ab;\0\0"s, "md5:", "md5:cd;", false,
       "date:2026/12/13;\0md5:cd;\0\0"s},
      // An md5 entry alone: the date entry goes behind the zero byte of the earlier write.
      {"md5:ab;\0"s, "date:", "date:2026/12/14;", false, "md5:ab;\0date:2026/12/14;"s},
      // No ";" after the key: the entry goes in front of it and nothing is removed.
      {"xdate:broken"s, "date:", "date:2026/12/14;", false, "xdate:2026/12/14;date:broken"s},
  };
  for (const Case& c : cases) {
    std::string content = c.content;
    EXPECT_EQ(MergeMarkerEntry(content, c.key, c.entry), c.equal) << c.content;
    EXPECT_EQ(content, c.after) << c.content;
  }
}

class MarkerTest : public ::testing::Test {
 protected:
  std::string Read(const std::string& path) {
    std::string text;
    if (!platform::DefaultFileSystem().ReadFile(path, &text).ok()) return "<none>";
    return text;
  }

  qvtest::TestInstallation installation_{qvtest::InstallationPlan().Folders({"SysData"})};
  updater_test::TestHost host_{installation_};
};

TEST_F(MarkerTest, TheCallerNameChoosesTheFile) {
  EXPECT_EQ(MarkerFilePath(host_, "QVSdkManager.exe"),
            host_.programFolder_ + "../SysData/QVAs.ini");
  EXPECT_EQ(MarkerFilePath(host_, "qvsdkmanager.exe"),
            host_.programFolder_ + "../SysData/QVAs.ini");
  for (const char* other : {"", "Quayview.exe", "QVSdkManager"}) {
    EXPECT_EQ(MarkerFilePath(host_, other), host_.commonFolder_ + "SysData/QVAs.ini") << other;
  }
  host_.commonFolder_.clear();
  EXPECT_EQ(MarkerFilePath(host_, ""), "");
  EXPECT_FALSE(CheckMarker(host_, true, kDateKey, ""));
}

TEST_F(MarkerTest, TheDayAndTheDigestStickUntilTheyChange) {
  const std::string path = installation_.File("SysData/QVAs.ini");
  const std::string caller = "QVSdkManager.exe";
  EXPECT_FALSE(CheckMarker(host_, false, kDateKey, caller));
  EXPECT_EQ(Read(path), "<none>");
  EXPECT_FALSE(CheckMarker(host_, true, kDateKey, caller));
  EXPECT_EQ(Read(path), QVAsBase64::Encode("date:2026/12/14;"));
  EXPECT_TRUE(CheckMarker(host_, false, kDateKey, caller));

  EXPECT_FALSE(CheckMarker(host_, true, "{report}", caller));
  EXPECT_TRUE(CheckMarker(host_, false, "{report}", caller));
  EXPECT_EQ(Base64::Decode(Read(path)), "date:2026/12/14;\0md5:"s + MD5Hex("{report}") + ";\0"s);

  host_.today_ = "2026/12/15";  // a new day, or a new date format
  EXPECT_FALSE(CheckMarker(host_, true, kDateKey, caller));
  EXPECT_EQ(Base64::Decode(Read(path)), "date:2026/12/15;\0md5:"s + MD5Hex("{report}") + ";\0\0"s);
  EXPECT_TRUE(CheckMarker(host_, false, "{report}", caller));
}

TEST_F(MarkerTest, AnUnreadableOrMissingFileIsReplacedOrLeftAsItCan) {
  const std::string path = installation_.File("SysData/QVAs.ini");
  // A file broken by a line break pair reads as unreadable: with write it holds the entry alone.
  ASSERT_TRUE(platform::DefaultFileSystem().WriteFile(path, "ZGF0ZTo=\r\n").ok());
  EXPECT_FALSE(CheckMarker(host_, true, "{report}", "QVSdkManager.exe"));
  EXPECT_EQ(Base64::Decode(Read(path)), "md5:"s + MD5Hex("{report}") + ";\0"s);
  // Text that is no Base64 decodes to nothing: the entry is written as the whole content.
  ASSERT_TRUE(platform::DefaultFileSystem().WriteFile(path, "!!").ok());
  EXPECT_FALSE(CheckMarker(host_, true, kDateKey, "QVSdkManager.exe"));
  EXPECT_EQ(Base64::Decode(Read(path)), "date:2026/12/14;\0"s);
  // The common folder has no SysData: nothing is written and the day never sticks.
  EXPECT_FALSE(CheckMarker(host_, true, kDateKey, ""));
  EXPECT_FALSE(CheckMarker(host_, false, kDateKey, ""));
  EXPECT_EQ(Read(host_.commonFolder_ + "SysData/QVAs.ini"), "<none>");
}

}  // namespace
}  // namespace updater

namespace updater {
namespace {

TEST(ShortDateTextTest, YearMonthAndDayWithoutLeadingZeros) {
  EXPECT_EQ(ShortDateText(2026, 1, 5), "2026/1/5");
  EXPECT_EQ(ShortDateText(2026, 12, 14), "2026/12/14");
}

}  // namespace
}  // namespace updater
