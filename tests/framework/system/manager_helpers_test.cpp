// The manager's helpers that the base module shares: message texts with their id, the
// information box, the application's registry keys (and "__Config.ini" for the product family's
// application), the program's folder and the proxy setting.
#include "framework/system/manager_helpers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/fake_language_layer.h"
#include "framework/bindings/gdm.h"
#include "framework/bindings/t_qv_crypt.h"
#include "framework/system/sys_info.h"
#include "platform/fake_user_interface.h"
#include "platform/scoped_user_interface.h"
#include "qvplatform/paths.h"
#include "support/system_installation.h"

namespace {

using system_test::SystemInstallation;

// Gives each test an empty registry, a process-wide SysInfo and the application name QvSdk, under
// which the registry helpers look up their keys.
class ManagerHelpersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    system.ResetRegistry();
    if (g_SysInfo == nullptr) g_SysInfo = new SysInfo();
    GDM::SetString("SYS:BASE:APPNAM", "QvSdk");
  }
  // Other tests of the program expect no process-wide system information.
  void TearDown() override {
    // The pointer must be cleared along with the delete, because SetUp creates a new object only
    // when it finds nullptr.
    delete g_SysInfo;
    g_SysInfo = nullptr;
  }

  SystemInstallation& system = SystemInstallation::Get();
};

// The length decides whether a text is looked up as an id: SDKM01 has six characters and comes
// back unchanged, while SDKM013 has seven and gets a blank and its message appended.
TEST_F(ManagerHelpersTest, MessageWithCodeNeedsSevenCharacters) {
  auto layer = std::make_shared<FakeLanguageLayer>(936);
  layer->AddMessage("SDKM013", "not logged in");
  ScopedLanguageLayer installed(layer);
  EXPECT_EQ(MessageWithCode("SDKM01"), "SDKM01");
  EXPECT_EQ(MessageWithCode("SDKM013"), "SDKM013 not logged in");
}

TEST_F(ManagerHelpersTest, InfoBoxShowsTheTextOfTheId) {
  auto layer = std::make_shared<FakeLanguageLayer>(936);
  layer->AddMessage("BAS0047", "written");
  ScopedLanguageLayer installed(layer);
  auto ui = std::make_shared<platform::test_support::FakeUserInterface>();
  platform::test_support::ScopedUserInterface shown(ui);
  ShowInfoMessage("BAS0047", "");
  // An ASSERT, since the checks below index the first box.
  ASSERT_EQ(ui->MessageBoxes().size(), 1u);
  EXPECT_EQ(ui->MessageBoxes()[0].text, "written");
  EXPECT_EQ(ui->MessageBoxes()[0].caption, "");
  EXPECT_EQ(ui->MessageBoxes()[0].icon, platform::MessageBoxIcon::kInformation);
}

// The same save call has two targets, chosen by the application name in the store: QvSdk writes to
// the registry, QuayView to a file in the user's temp folder.
TEST_F(ManagerHelpersTest, RegistryOfTheApplicationAndItsFileSubstitute) {
  ASSERT_TRUE(SaveRegistryValuesHklm("SOFTWARE\\ZRT\\QvSdk\\User",
                                     {{"LoginName", "alice"}, {"CertLogin", "N"}}));
  QVProperty user;
  EXPECT_TRUE(ReadAppRegistry("User", user));
  EXPECT_EQ(user.GetValue("LoginName"), "alice");
  EXPECT_EQ(user.GetValue("CertLogin"), "N");

  // The product family's application writes "__Config.ini" and leaves the registry alone.
  GDM::SetString("SYS:BASE:APPNAM", "QuayView");
  ASSERT_TRUE(SaveRegistryValuesHklm("SOFTWARE\\ZRT\\QuayView\\Temp\\X", {{"WIDTH", "800"}}));
  std::string folder;
  ASSERT_TRUE(platform::UserTempFolder(&folder).ok());
  const std::string file = platform::WithClosingSeparator(folder) + "__Config.ini";
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  // The section is named by the root key's number in hex, 80000002 for HKEY_LOCAL_MACHINE,
  // followed by the key's path.
  EXPECT_NE(text.str().find("[80000002\\SOFTWARE\\ZRT\\QuayView\\Temp\\X]"), std::string::npos)
      << text.str();
  EXPECT_NE(text.str().find("WIDTH=800"), std::string::npos);
  // The file lies in the user's temp folder, so the test removes it itself.
  std::filesystem::remove(file);
}

// The value is split at semicolons, and the third part is decoded only when there are exactly
// three. Two or four parts come back as they were stored.
TEST_F(ManagerHelpersTest, ProxySettingDecodesOnlyAThreePartPassword) {
  // Nothing is stored yet after the reset in SetUp, so this is the default.
  EXPECT_EQ(GetProxySetting(), "PROXYAUTO");
  system.SetValue("Comm", "Proxy", "NONEPROXY");
  EXPECT_EQ(GetProxySetting(), "NONEPROXY");
  system.SetValue("Comm", "Proxy", "10.0.0.1;8080;" + g_QVCrypt->EncodeRC4Base64("s3cret"));
  EXPECT_EQ(GetProxySetting(), "10.0.0.1;8080;s3cret");
  system.SetValue("Comm", "Proxy", "10.0.0.1;8080");
  EXPECT_EQ(GetProxySetting(), "10.0.0.1;8080");
  system.SetValue("Comm", "Proxy", "a;b;c;d");
  EXPECT_EQ(GetProxySetting(), "a;b;c;d");
}

TEST(ProgramFolderTest, FolderOfAPath) {
  EXPECT_EQ(FolderOfPath("C:\\A\\B\\prog.exe"), "C:\\A\\B");
  EXPECT_EQ(FolderOfPath("/opt/qv/bin/prog"), "/opt/qv/bin");
  // A path without a separator is returned whole, not as an empty folder.
  EXPECT_EQ(FolderOfPath("prog"), "prog");
  EXPECT_FALSE(GetProgramFolder().empty());
}

}  // namespace
