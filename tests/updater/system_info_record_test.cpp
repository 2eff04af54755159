/*
 * Records with fixed-width text fields are filled, quoted and joined into two texts, which then go
 * through the upload. ChangeText decides whether there is anything to send: it is compared with
 * the stored marker and written there once a report is accepted. ReportText is what the server
 * gets, in Base64. The upload tests change reply_ between calls and count the host's posts to tell
 * a skipped report from a refused one.
 */
#include "updater/system_info_record.h"

#include <gtest/gtest.h>

#include "framework/types/base64.h"
#include "updater/marker_file.h"
#include "updater_test_host.h"

namespace updater {
namespace {

// The empty ieVersion shows that a field without a value still appears in the texts, as "ie":"".
SystemInfoRecord SampleRecord() {
  SystemInfoRecord record;
  SetField(record.osDescription, "Debian GNU/Linux 12 (bookworm)(build 6.1.0), 64-bit");
  SetField(record.ieVersion, "");
  SetField(record.productVersion, "QvSdk1.0.0");
  SetField(record.ipAddress, "10.1.2.3");
  SetField(record.macAddress, "0A1B2C3D4E5F");
  SetField(record.hostName, "teller-7");
  SetField(record.ownVersion, "1.0.0.0");
  SetField(record.screenSize, "1920X1080");
  return record;
}

TEST(SystemInfoRecordTest, FieldsAreCutToTheirWidthAndQuotedWithTheirKeys) {
  SystemInfoRecord record;
  // Of the 40 characters 29 stay, and the field must still end in a zero, because std::string
  // reads up to it.
  SetField(record.ipAddress, std::string(40, '1'));
  EXPECT_EQ(std::string(record.ipAddress), std::string(29, '1'));
  // The prefix "os":" takes 6 characters, and 6 + 93 = 99 fills the field. With 92 characters
  // there is still room for the closing quote.
  SetField(record.osDescription, std::string(93, 'w'));
  SetField(record.hostName, "teller-7");
  QuoteRecordFields(record);
  // An OS description longer than 92 characters loses its closing quote.
  EXPECT_EQ(std::string(record.osDescription), "\"os\":\"" + std::string(93, 'w'));
  EXPECT_EQ(std::string(record.hostName), "\"hostname\":\"teller-7\"");
  EXPECT_EQ(std::string(record.ieVersion), "\"ie\":\"\"");
  EXPECT_EQ(std::string(record.macAddress), "");  // not a reported field
}

// The change text has two parts more than the report, the own version and the user, both without a
// key. A change in either therefore causes a new upload, though the report itself stays the same.
TEST(SystemInfoRecordTest, ChangeAndReportTexts) {
  const SystemInfoRecord record = SampleRecord();
  EXPECT_EQ(ChangeText(record, "U001"),
            "{\"os\":\"Debian GNU/Linux 12 (bookworm)(build 6.1.0), 64-bit\",\"ie\":\"\","
            "\"ver\":\"QvSdk1.0.0\",\"ip\":\"10.1.2.3\",\"hostname\":\"teller-7\",1.0.0.0,"
            "\"sm\":\"1920X1080\",U001}");
  EXPECT_EQ(ReportText(record),
            "{\"os\":\"Debian GNU/Linux 12 (bookworm)(build 6.1.0), 64-bit\",\"ie\":\"\","
            "\"ver\":\"QvSdk1.0.0\",\"ip\":\"10.1.2.3\",\"hostname\":\"teller-7\","
            "\"sm\":\"1920X1080\"}");
}

class UploadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host_.bank_ = [this](const std::string&) { return reply_; };
  }
  qvtest::TestInstallation installation_{qvtest::InstallationPlan().Folders({"SysData"})};
  updater_test::TestHost host_{installation_};
  // The replies tried in these tests are accepted when they contain "OK." with its full stop and
  // in upper case, here after other text.
  std::optional<std::string> reply_ = "RESULT:OK.";
};

TEST_F(UploadTest, AnAcceptedReportIsSentOnceUntilItsChangeTextChanges) {
  const SystemInfoRecord record = SampleRecord();
  ASSERT_EQ(UploadSystemInfo(host_, record, "U001", "T+K/N=", "QVSdkManager.exe"), 0);
  ASSERT_EQ(host_.posts_.size(), 1u);
  // The token's +, / and = go into the body as they are, without escaping.
  EXPECT_EQ(host_.posts_[0],
            "Cmd=2308&PRDINF=QVTOLUPD&MACADR=0A1B2C3D4E5F&DATTYP=1.0.0.0&USRTKN=T+K/N=&PKGDAT=" +
                QVAsBase64::Encode(ReportText(record)));
  EXPECT_TRUE(CheckMarker(host_, false, ChangeText(record, "U001"), "QVSdkManager.exe"));

  // Same report: nothing is sent. A new token or MAC address alone is no change.
  SystemInfoRecord newMac = record;
  SetField(newMac.macAddress, "FFFFFFFFFFFF");
  // -1 stands both for "nothing to send" and for "not accepted", so the count of posts below tells
  // which it was.
  EXPECT_EQ(UploadSystemInfo(host_, newMac, "U001", "other", "QVSdkManager.exe"), -1);
  EXPECT_EQ(host_.posts_.size(), 1u);
  // A new user or a new screen is.
  EXPECT_EQ(UploadSystemInfo(host_, record, "U002", "T", "QVSdkManager.exe"), 0);
  SystemInfoRecord newScreen = record;
  SetField(newScreen.screenSize, "1280X1024");
  EXPECT_EQ(UploadSystemInfo(host_, newScreen, "U002", "T", "QVSdkManager.exe"), 0);
  EXPECT_EQ(host_.posts_.size(), 3u);
}

TEST_F(UploadTest, ANotAcceptedReportIsNotRecordedAndGoesAgain) {
  const SystemInfoRecord record = SampleRecord();
  for (const std::optional<std::string>& reply :
       {std::optional<std::string>("ok."), std::optional<std::string>("OK"),
        std::optional<std::string>()}) {
    reply_ = reply;
    EXPECT_EQ(UploadSystemInfo(host_, record, "U001", "T", "QVSdkManager.exe"), -1);
  }
  EXPECT_EQ(host_.posts_.size(), 3u);
  // Accepted, but the marker cannot be written (no SysData in the common folder): sent again.
  reply_ = "OK.";
  // The result is 0 because the server accepted the report, although no marker was stored. The
  // second call finds no marker and posts again, which makes 3 + 2 = 5 posts.
  EXPECT_EQ(UploadSystemInfo(host_, record, "U001", "T", ""), 0);
  EXPECT_EQ(UploadSystemInfo(host_, record, "U001", "T", ""), 0);
  EXPECT_EQ(host_.posts_.size(), 5u);
}

}  // namespace
}  // namespace updater
