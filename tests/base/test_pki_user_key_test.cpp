// The test PKI's user key (tools/test_pki), which the run command installs for the demo, opens
// through the key-PIN login dialog with the PIN the PKI gives it: the PIN is one the dialog's
// field and rule take, so the demo reaches the certificate forms behind that login.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "base_module_environment.h"
#include "framework/bindings/gdm.h"
#include "installation/installed_modules.h"
#include "platform/scripted_login_dialogs.h"

namespace {

using base_test::BaseModuleEnvironment;

class TestPkiUserKeyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    env.com().Reset();
    env.Restart();
    std::filesystem::remove_all(KeyFolder());
    std::filesystem::copy(qvtest::modules::kTestUserKeyStore, KeyFolder(),
                          std::filesystem::copy_options::recursive);
  }
  void TearDown() override { std::filesystem::remove_all(KeyFolder()); }

  std::string KeyFolder() { return env.install() + "UserKey"; }

  BaseModuleEnvironment& env = BaseModuleEnvironment::Get();
  std::shared_ptr<qvtest::ScriptedLoginDialogs> dialogs_ =
      std::make_shared<qvtest::ScriptedLoginDialogs>();
  qvtest::ScopedLoginDialogs installed_{dialogs_};
};

TEST_F(TestPkiUserKeyTest, TheKeyPinLoginOpensTheKeyWithThePkisPin) {
  std::string pin;
  std::ifstream(std::string(qvtest::modules::kTestPkiFolder) + "user_pin") >> pin;
  ASSERT_FALSE(pin.empty()) << "the test PKI gives the user key's PIN";
  dialogs_->KeyPins().push_back(pin);
  std::string output, error;
  ASSERT_EQ(env.base().Login("LGNTYP=2 ;", output, error), 0) << error;
  EXPECT_EQ(dialogs_->keyPinPrompts(), 1) << "the PIN was taken at once";
  EXPECT_EQ(GDM::GetString("SYS:USER:ICNO"), "QVTESTUSER01");
  EXPECT_FALSE(GDM::GetString("SYS:USER:CERT").empty());
}

}  // namespace
