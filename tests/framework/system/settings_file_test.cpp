/*
 * Checks the functions that read and write the encrypted settings file, including the folder and
 * file permissions they leave behind. The decrypted text has [setting] sections whose lines are
 * records of "name=value ;" fields. Reads go to the file at each call, so a test can write the
 * text through g_QVCrypt and see it at once through the getters. The setters change one setting
 * and leave the others in place.
 */
#include "framework/system/settings_file.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "framework/bindings/gdm.h"
#include "framework/bindings/t_qv_crypt.h"
#include "framework/types/t_exception.h"
#include "support/system_installation.h"

namespace {

using system_test::SystemInstallation;

class SettingsFileTest : public ::testing::Test {
 protected:
  // Leaves an empty formats folder, so a test has no settings file until it writes one or a getter
  // creates it.
  void SetUp() override {
    system.RemoveDataFolders();
    system.install().Restore();
    std::filesystem::create_directories(system.root() + "SysProp/formats");
  }
  void TearDown() override { system.RemoveDataFolders(); }

  void WriteSettings(const std::string& text) { g_QVCrypt->WriteQVEncryptedFile(FilePath(), text); }
  std::string FilePath() const { return system.root() + kSettingsFileRelativePath; }

  SystemInstallation& system = SystemInstallation::Get();
};

TEST_F(SettingsFileTest, TheFirstRecordOfASettingAnswers) {
  WriteSettings(
      "[connect]\r\nselected=hostB ;\r\nselected=hostC ;port=81 ;\r\n"
      "[hosts]\r\nhost=hostA ;\r\nhost=hostB ;\r\n");
  EXPECT_EQ(GetSettingValue("connect", "selected"), "hostB");
  // The port stands in the second record only, and the lookup does not go on past the first.
  EXPECT_EQ(GetSettingValue("connect", "port"), "");
  EXPECT_EQ(GetSettingValue("hosts", "host"), "hostA");
  EXPECT_EQ(GetSettingValue("proxy", "host"), "");

  QVPropertyVector records;
  // A leftover record shows that the call replaces the vector's content: appending would give
  // three records, not two.
  records.push_back(QVProperty());
  GetSettingRecords("hosts", records);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[1].GetValue("host"), "hostB");
  GetSettingRecords("proxy", records);
  EXPECT_TRUE(records.empty());

  QVProperty record;
  // A leftover field again; it must be gone both after a found setting and after a missing one.
  record["old"] = "1";
  GetSetting("connect", record);
  EXPECT_EQ(record.size(), 1u);
  GetSetting("proxy", record);
  EXPECT_TRUE(record.empty());

  // Nothing is cached: a rewritten file is read at the next call.
  WriteSettings("[connect]\r\nselected=hostZ ;\r\n");
  EXPECT_EQ(GetSettingValue("connect", "selected"), "hostZ");
}

TEST_F(SettingsFileTest, AMissingFileIsCreatedEmpty) {
  // Spelled with forward slashes for the direct file system calls.
  const std::string linuxPath = system.root() + "SysProp/formats/settings.dat";
  ASSERT_FALSE(std::filesystem::exists(linuxPath));
  EXPECT_EQ(GetSettingValue("connect", "selected"), "");
  EXPECT_TRUE(std::filesystem::exists(linuxPath));
}

TEST_F(SettingsFileTest, AFreshInstallationWithoutTheFormatsFolderGetsIt) {
  std::filesystem::remove_all(system.root() + "SysProp/formats");
  // Under umask 022 default modes would come out as 0644 and 0755, so the 0600 and 0700 below can
  // only come from the code that creates the file and folder.
  const mode_t umask_before = ::umask(022);
  EXPECT_EQ(GetSettingValue("connect", "url"), "");
  SetSettingValue("connect", "SelectedName", "B");
  ::umask(umask_before);
  EXPECT_EQ(GetSettingValue("connect", "SelectedName"), "B");
  const std::string file = system.root() + "SysProp/formats/settings.dat";
  EXPECT_TRUE(std::filesystem::exists(file));
  // The settings are the user's alone, as is the folder made for them.
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  ASSERT_EQ(::stat((system.root() + "SysProp/formats").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0700u);
}

TEST_F(SettingsFileTest, RewritingSettingsClosesAFileOthersCouldRead) {
  WriteSettings("[connect]\r\nselected=hostB ;\r\n");
  const std::string linuxPath = system.root() + "SysProp/formats/settings.dat";
  // Opens the file to group and others; the next write must bring it back to 0600.
  ASSERT_EQ(::chmod(linuxPath.c_str(), 0644), 0);
  SetSettingValue("connect", "selected", "hostC");
  struct stat st {};
  ASSERT_EQ(::stat(linuxPath.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
}

TEST_F(SettingsFileTest, WithoutTheCryptoBindingTheReadFails) {
  // Kept and put back at the end, because the other tests write their files through this binding.
  TQVCrypt* const crypt = g_QVCrypt;
  g_QVCrypt = nullptr;
  EXPECT_THROW(GetSettingValue("connect", "selected"), TException);
  g_QVCrypt = crypt;
}

}  // namespace

namespace {

TEST_F(SettingsFileTest, WritersReplaceASettingWholeAndCreateMissingOnes) {
  WriteSettings("[hosts]\r\nname=A ;host=a ;\r\nname=B ;host=b ;\r\n");
  SetSettingValue("connect", "SelectedName", "B");
  EXPECT_EQ(GetSettingValue("connect", "SelectedName"), "B");
  QVPropertyVector hosts;
  GetSettingRecords("hosts", hosts);
  EXPECT_EQ(hosts.size(), 2u) << "other settings stay";
  QVProperty only;
  only[QVString("name")] = QVString("C");
  // SetSetting drops all records of the setting, so A and B give way to C alone, whereas
  // SetSettingValue below changes one field of the record.
  SetSetting("hosts", only);
  GetSettingRecords("hosts", hosts);
  ASSERT_EQ(hosts.size(), 1u);
  EXPECT_EQ(hosts[0].GetValue("name"), "C");
  SetSettingValue("connect", "url", "https://x");
  EXPECT_EQ(GetSettingValue("connect", "SelectedName"), "B") << "the record keeps its other fields";
}

}  // namespace
