/*
 * Checks how the updater describes the computer it runs on: first the helpers that form the texts
 * and read registry values, then the whole record, then the real probe. The record tests use a
 * probe with fixed answers and registry values from a test installation, so they can compare exact
 * texts. The last test asks the real computer and therefore checks little more than the form of
 * the answers.
 */
#include "updater/environment_probe.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "framework/config/config_registry.h"
#include "qvplatform/paths.h"
#include "support/platform/scoped_environment.h"
#include "updater_test_host.h"

namespace updater {
namespace {

TEST(OsDescriptionTextTest, NameBuildAndWordSize) {
  struct Case {
    const char* osRelease;
    const char* machine;
    const char* text;
  };
  // PRETTY_NAME is taken with or without quotes and wins over NAME; without it the name is
  // "Linux". A machine such as "riscv64", which is neither of the two known here, gets no word
  // size at all.
  const Case cases[] = {
      {"NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n", "x86_64",
       "Debian GNU/Linux 12 (bookworm)(build 6.1.0-18-amd64), 64-bit"},
      {"PRETTY_NAME=Plain\n", "i686", "Plain(build 6.1.0-18-amd64), 32-bit"},
      {"", "riscv64", "Linux(build 6.1.0-18-amd64)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(OsDescriptionText(c.osRelease, "6.1.0-18-amd64", c.machine), c.text) << c.machine;
  }
}

TEST(MacAddressTextTest, TwelveUpperCaseDigitsOrNothing) {
  EXPECT_EQ(MacAddressText("0a:1b:2c:3d:4e:5f\n"), "0A1B2C3D4E5F");
  // An all-zero address counts as none, just like one with too few bytes or with characters that
  // are not hexadecimal.
  EXPECT_EQ(MacAddressText("00:00:00:00:00:00\n"), "");
  EXPECT_EQ(MacAddressText("0a:1b:2c\n"), "");
  EXPECT_EQ(MacAddressText("zz:1b:2c:3d:4e:5f"), "");
}

TEST(RegistryValuesTest, TextsDwordsAndOverlongValues) {
  qvtest::TestInstallation installation;
  // The stale entry shows both outcomes: a failed read leaves the map alone, a successful one
  // replaces its contents instead of adding to them.
  ValueMap values{{"stale", "x"}};
  EXPECT_FALSE(ReadRegistryKeyValues("SOFTWARE\\ZRT\\QvSdk\\Application", values));
  EXPECT_EQ(values.size(), 1u);  // untouched when the key is missing

  platform::RegKey key;
  ASSERT_EQ(platform::RegKey::Create(platform::kHKeyLocalMachine,
                                     "SOFTWARE\\ZRT\\QvSdk\\Application", &key),
            platform::RegStatus::kOk);
  ASSERT_EQ(key.WriteString("AppName", "QvSdk"), platform::RegStatus::kOk);
  // A DWORD becomes signed decimal text, so 0xFFFFFFFF is expected back as "-1".
  ASSERT_EQ(key.WriteDword("Build", 0xFFFFFFFFu), platform::RegStatus::kOk);
  ASSERT_EQ(key.WriteString("Fits", std::string(127, 'a')), platform::RegStatus::kOk);
  // 127 characters is the longest value kept; one of 128 is left out entirely, not cut short, and
  // the read still succeeds.
  ASSERT_EQ(key.WriteString("TooLong", std::string(128, 'a')), platform::RegStatus::kOk);
  ASSERT_TRUE(ReadRegistryKeyValues("SOFTWARE\\ZRT\\QvSdk\\Application", values));
  EXPECT_EQ(values,
            (ValueMap{{"AppName", "QvSdk"}, {"Build", "-1"}, {"Fits", std::string(127, 'a')}}));
}

class FakeProbe : public EnvironmentProbe {
 public:
  std::string GetOSDescription() override { return "Linux(build 6.1)"; }
  // Sets the host name even when there is no address, so a test can withhold either one
  // separately.
  std::optional<std::string> GetLocalAddress(std::string* hostName) override {
    *hostName = hostName_;
    return ip_;
  }
  std::string GetFirstMacAddress() override { return ""; }
  std::string ScreenSize() override { return "0X0"; }
  std::string hostName_ = "teller-7";
  std::optional<std::string> ip_ = "10.1.2.3";
};

class FillRecordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    installation_.SetApplicationValue("AppName", "QvSdk");
    installation_.SetApplicationValue("Version", "2.1");
    installation_.SetValue(platform::kHKeyLocalMachine, "SOFTWARE\\Microsoft\\Internet Explorer",
                           "Version", "9.0");
  }
  // Starts from a new record each time, so a version found for one caller cannot show up in the
  // next caller's result.
  std::string ProductVersion(const char* caller) {
    SystemInfoRecord record;
    FillSystemInfoRecord(record, caller, probe_);
    return record.productVersion;
  }

  qvtest::TestInstallation installation_;
  // Must stay declared after installation_, since members are initialized in that order and this
  // one asks it for a folder.
  ScopedEnvironment runtime_{"XDG_RUNTIME_DIR", installation_.NewFolder("run")};
  FakeProbe probe_;
};

TEST_F(FillRecordTest, TheCallerChoosesWhereTheProductVersionIsRead) {
  SystemInfoRecord record;
  FillSystemInfoRecord(record, "QVSdkManager.exe", probe_);
  EXPECT_EQ(std::string(record.osDescription), "Linux(build 6.1)");
  EXPECT_EQ(std::string(record.ieVersion), "9.0");
  EXPECT_EQ(std::string(record.productVersion), "QvSdk2.1");
  EXPECT_EQ(std::string(record.ipAddress), "10.1.2.3");
  EXPECT_EQ(std::string(record.hostName), "teller-7");
  EXPECT_EQ(std::string(record.macAddress), "");
  EXPECT_EQ(std::string(record.screenSize), "0X0");

  // The caller's name is matched without regard to case; an empty or unknown name yields no
  // version, though the registry values are there.
  EXPECT_EQ(ProductVersion("qvsdkmanager.EXE"), "QvSdk2.1");
  EXPECT_EQ(ProductVersion(""), "");
  EXPECT_EQ(ProductVersion("Other.exe"), "");
  EXPECT_EQ(ProductVersion("Quayview.exe"), "");  // no "__Config.ini"

  std::string folder;
  ASSERT_TRUE(platform::UserTempFolder(&folder).ok());
  // For this caller the version comes from the file instead of the registry. Of the repeated
  // Version keys the last counts, giving "QuayView" + "5.1", and the AppName in the other section
  // is not picked up. The mode 0600 matters: the same file is ignored once its mode is 0666.
  ASSERT_TRUE(platform::DefaultFileSystem()
                  .WriteFile(folder + kTemporaryConfigFileName,
                             "[80000002\\SOFTWARE\\ZRT\\QuayView\\Application]\r\n"
                             "AppName=QuayView\r\nVersion=5.0\r\nVersion=5.1\r\n"
                             "[80000002\\SOFTWARE\\ZRT\\QvSdk\\Application]\r\nAppName=No\r\n",
                             0600)
                  .ok());
  EXPECT_EQ(ProductVersion("QUAYVIEW.exe"), "QuayView5.1");
  // A file that others may change is not trusted.
  ASSERT_TRUE(
      platform::DefaultFileSystem().SetPermissions(folder + kTemporaryConfigFileName, 0666).ok());
  EXPECT_EQ(ProductVersion("Quayview.exe"), "");
}

TEST_F(FillRecordTest, NoHostNameOrAddressLeavesTheFieldsEmpty) {
  probe_.hostName_.clear();
  probe_.ip_.reset();
  SystemInfoRecord record;
  FillSystemInfoRecord(record, "", probe_);
  EXPECT_EQ(std::string(record.ipAddress), "");
  EXPECT_EQ(std::string(record.hostName), "");
}

TEST(SystemEnvironmentProbeTest, ReadsThisComputer) {
  SystemEnvironmentProbe probe;
  EXPECT_NE(probe.GetOSDescription().find("(build "), std::string::npos);
  std::string hostName;
  // The returned address is not checked, while the host name must be present whether or not an
  // address was found.
  probe.GetLocalAddress(&hostName);
  EXPECT_FALSE(hostName.empty());
  const std::string mac = probe.GetFirstMacAddress();
  EXPECT_TRUE(mac.empty() || mac.size() == 12u) << mac;
  EXPECT_NE(probe.ScreenSize().find('X'), std::string::npos);
}

}  // namespace
}  // namespace updater
