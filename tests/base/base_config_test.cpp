// SetConfig through libQVBase.so's C interface, the server list it refreshes and the selection it
// stores, and the refusal of a test server without the setting that allows it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base_module_environment.h"
#include "framework/bindings/gdm.h"
#include "platform/scripted_login_dialogs.h"
#include "qvplatform/literal_text.h"
#include "qvplatform/registry.h"
#include "qvplatform/settings.h"

namespace {

using base_test::BaseModuleEnvironment;

constexpr char kServerList[] =
    "name=Main ;host=prod.bank.example ;\r\nname=Trial ;host=uat.bank.example ;\r\n";

class BaseConfigTest : public ::testing::Test {
 protected:
  // No key found at the last login: the start reads the registry's CertLogin.
  void SetUp() override {
    env.installation().SetValue(platform::kHKeyLocalMachine, "SOFTWARE\\ZRT\\QvSdk\\User",
                                "CertLogin", "N");
    env.com().Reset();
    env.Restart();
  }

  BaseModuleEnvironment& env = BaseModuleEnvironment::Get();
  std::shared_ptr<qvtest::ScriptedLoginDialogs> dialogs_ =
      std::make_shared<qvtest::ScriptedLoginDialogs>();
  qvtest::ScopedLoginDialogs installed_{dialogs_};
};

TEST_F(BaseConfigTest, TypesOutsideTheSixAndTheirReadinessChecks) {
  std::string error;
  for (int type : {0, 7, -1}) {
    EXPECT_EQ(env.base().SetConfig(type, error), -9) << type;
    EXPECT_EQ(error.rfind("BAS0016 ", 0), 0u) << error;
  }
  for (int type : {2, 3}) {
    EXPECT_EQ(env.base().SetConfig(type, error), -4) << type;
    EXPECT_EQ(error.rfind("BAS0001 ", 0), 0u) << error;
  }
  for (int type : {4, 5}) {
    EXPECT_EQ(env.base().SetConfig(type, error), -6) << type;
    EXPECT_EQ(error.rfind("BAS0007 ", 0), 0u) << error;
  }
  EXPECT_TRUE(dialogs_->accountDialogs().empty());
  dialogs_->AccountAnswers().push_back(true);
  EXPECT_EQ(env.base().SetConfig(6, error), 0) << error;
  EXPECT_EQ(env.base().SetConfig(6, error), -7);
  EXPECT_EQ(error.rfind("BAS0008 ", 0), 0u) << error;
}

TEST_F(BaseConfigTest, ServerChoiceRefreshesTheListAndStoresTheSelection) {
  env.com().On("RequestUrl").Result(0, kServerList);
  dialogs_->ServerChoices().push_back("Trial");
  std::string error;
  ASSERT_EQ(env.base().SetConfig(1, error), 0) << error;
  EXPECT_EQ(GDM::GetString("BASE:SERVER:SELECTED"), "host=uat.bank.example ;name=Trial");
  ASSERT_EQ(env.com().Requests("RequestUrl").size(), 1u);
  EXPECT_EQ(env.com().Requests("RequestUrl")[0].key, platform::ReadSetting("HostListUrl"));

  // A development or test server is refused before anything is sent to it.
  std::string output;
  EXPECT_EQ(env.base().Login("LGNTYP=0 ;LGNNAM=a ;LGNPWD=Pw7x!secret ;", output, error), -9);
  EXPECT_EQ(error, "BAS0103 " + platform::Cp936(u8"所选服务器是开发或测试服务器,设置不允许使用"));
  EXPECT_TRUE(env.com().Requests("InitCom").empty());

  // An empty download keeps the stored list: the first server can still be chosen.
  env.com().On("RequestUrl").Result(0, "");
  dialogs_->ServerChoices().push_back("Main");
  ASSERT_EQ(env.base().SetConfig(1, error), 0) << error;
  EXPECT_EQ(GDM::GetString("BASE:SERVER:SELECTED"), "host=prod.bank.example ;name=Main");
  // A name that is not in the list, or no choice, leaves the selection alone.
  dialogs_->ServerChoices().push_back("Gone");
  env.com().On("RequestUrl").Fail("unreachable");
  EXPECT_EQ(env.base().SetConfig(1, error), -7);
  EXPECT_EQ(GDM::GetString("BASE:SERVER:SELECTED"), "host=prod.bank.example ;name=Main");
}

TEST_F(BaseConfigTest, PlainHttpServerListIsNotFetched) {
  ASSERT_EQ(env.installation().registry().SetValue(
                platform::kHKeyLocalMachine, platform::kSettingsKey,
                platform::RegValue::Sz("HostListUrl", "http://download.bank.example/QVHOSTS2.TXT")),
            platform::RegStatus::kOk);
  std::string error;
  EXPECT_EQ(env.base().SetConfig(1, error), -7);
  EXPECT_TRUE(env.com().Requests("RequestUrl").empty());
  env.installation().registry().DeleteValue(platform::kHKeyLocalMachine, platform::kSettingsKey,
                                            "HostListUrl");
}

}  // namespace
