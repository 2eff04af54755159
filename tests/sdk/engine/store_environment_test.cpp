// The module's engine environment over a real global store and the built resource databases:
// session variables read what the store holds, look-ups of module objects that do not exist yet
// find nothing, and message ids become their texts.
#include "sdk/engine/store_environment.h"

#include <gtest/gtest.h>

#include <string>

#include "sdk/engine/default_values.h"
#include "sdk/engine/session_variables.h"
#include "qvplatform/literal_text.h"
#include "support/resource_installation.h"
#include "framework/system/t_corp_info.h"
#include "framework/system/t_user_info.h"

namespace {

class StoreEnvironmentTest : public ::testing::Test {
 protected:
  void SetUp() override { resource_test::Installation::Get().Restore(); }

  QVString Variable(const char* name) {
    QVString value = "untouched";
    EXPECT_TRUE(ResolveSessionVariable(environment_, name, value)) << name;
    return value;
  }

  const TQVExpression expression_;
  const StoreEngineEnvironment environment_{expression_};
};

TEST_F(StoreEnvironmentTest, SessionVariablesReadTheStore) {
  TUserInfo user;
  TCorpInfo corp;
  user.SetLoginName("ALICE");
  user.SetCert("CERT-1");
  user.SetCertLogin(true);
  user.SetAdmType('A');
  user.SetVpAuty({{{"BUSCOD", "N02030"}, {"BUSMOD", "00001"}}, {{"MODALS", "x"}}});
  corp.SetCorpType('N');
  corp.SetMchBus(false);
  EXPECT_EQ(Variable("QVSDK_LoginName"), "ALICE");
  EXPECT_EQ(Variable("QVSDK_Cert"), "CERT-1");
  EXPECT_EQ(Variable("QVSDK_CertLogin"), "TRUE");
  EXPECT_EQ(Variable("QVSDK_AdmType"), "A");
  EXPECT_EQ(Variable("QVSDK_CorpType"), "N");
  EXPECT_EQ(Variable("QVSDK_MchBus"), "FALSE");
  EXPECT_EQ(Variable("QVSDK_AUTY"), "BUSCOD=N02030 ;BUSMOD=00001\r\nMODALS=x\r\n");
  EXPECT_EQ(Variable("QVSDK_CURRENT_DATE").size(), 8u);
  EXPECT_EQ(Variable("QVSDK_CURRENT_TIME").size(), 6u);

  // A key never written reads as empty; the store's later values are read at the next call.
  EXPECT_EQ(Variable("QVSDK_YurMch"), "");
  user.SetLoginName("BOB");
  EXPECT_EQ(ResolveDefaultValue(environment_, "QVSDK_LoginName"), "BOB");
}

TEST_F(StoreEnvironmentTest, LookUpsWithoutModuleObjectsFindNothing) {
  EXPECT_EQ(environment_.NewHostParamByKey("SYCCYNBR", "10"), "");
  EXPECT_EQ(environment_.CityKey("Shenzhen", false), "");
  EXPECT_EQ(environment_.CompanyName("C1"), "");
  EXPECT_EQ(environment_.ModeAlias("N02030", "00001"), "");
  EXPECT_EQ(&environment_.Expression(), &expression_);
}

TEST_F(StoreEnvironmentTest, MessageIdsBecomeTheirTexts) {
  EXPECT_EQ(environment_.Translate("SDKN002  ;AMT", true), platform::Cp936(u8"字段AMT的值无效"));
  EXPECT_EQ(environment_.Translate("SDKN033  ;AMT", false),
            "SDKN033: " + platform::Cp936(u8"字段AMT没有有效的主机数值格式"));
}

}  // namespace
