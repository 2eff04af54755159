// InitCom's preparation of a thread's state, on the real crypto library and on a double that
// lacks an ordinal: what it records before the host discovery (tests/comm/connect runs the rest
// against the simulated host).
#include "comm/connect/init_com.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "comm/language/language_converter.h"
#include "comm/language/sys_property.h"
#include "comm/state/application_names.h"
#include "comm/state/com_messages.h"
#include "comm_installation.h"
#include "framework/types/t_exception.h"
#include "qvplatform/literal_text.h"
#include "qvplatform/modules.h"

namespace {

using platform::Cp936;

class InitComTest : public ::testing::Test {
 protected:
  void SetUp() override {
    crypto_ = platform::LoadModule("QVCrypt.dll");
    ASSERT_NE(crypto_, nullptr) << platform::LastModuleError().text;
  }
  void TearDown() override { platform::FreeModule(crypto_); }

  // The failure text of the preparation.
  std::string Prepare(qvcom::ThreadGlobalData& state, void* crypto, int32_t certificateLogin,
                      const std::string& parameters) {
    try {
      qvcom::PrepareInitCom(state, crypto, certificateLogin, parameters);
    } catch (const TException& error) {
      return error.GetMessage();
    }
    return "no failure";
  }

  comm_test::CommInstallation installation_;
  platform::ModuleHandle crypto_ = nullptr;
};

TEST_F(InitComTest, RecordsTheSettingsAndStopsAtAnEmptyBootstrapList) {
  qvcom::ThreadGlobalData state;
  state.clock_offset = 777;
  const std::string parameters =
      "APPNAM=QVSdk ;URL= ;Language=English ;InstallPath=" + installation_.install() +
      " ;Version=1.0.0.1 ;Other=x ;";
  EXPECT_EQ(Prepare(state, crypto_, 1, parameters),
            "QVCM001 " + Cp936(u8"通讯故障：请检查通讯设置和通讯线路是否正常"));
  EXPECT_TRUE(state.certificate_login);
  EXPECT_EQ(state.clock_offset, 0) << "the clock is always asked again";
  EXPECT_EQ(state.crypto_module, crypto_);
  ASSERT_NE(state.converter, nullptr);
  EXPECT_EQ(state.converter->language(), "English");
  ASSERT_NE(state.properties, nullptr);
  EXPECT_NE(state.crypto.get_key_language, nullptr);
  EXPECT_EQ(state.install_folder, installation_.install());
  EXPECT_EQ(state.application_name, "QVSdk");
  EXPECT_EQ(qvcom::ApplicationName(), "QVSdk");
  EXPECT_EQ(qvcom::ApplicationNameVersion(), "QVSdk1.0.0.1");
  EXPECT_EQ(state.client_info.at("MAC").size(), 12u);
  EXPECT_EQ(state.client_info.at("CPUID").size(), 16u);
  EXPECT_FALSE(state.client_info.at("CNAME").empty());
  EXPECT_EQ(state.channel, nullptr);

  // Only the low byte of the certificate-login argument counts.
  Prepare(state, crypto_, 256, parameters);
  EXPECT_FALSE(state.certificate_login);
  // A list of empty entries is no bootstrap server either, and neither is one that refuses.
  EXPECT_EQ(Prepare(state, crypto_, 0, "URL=, ;"), qvcom::ComMessage(qvcom::kHostUnreachableId));
  EXPECT_EQ(Prepare(state, crypto_, 0, "URL=127.0.0.1:1 ;"),
            qvcom::ComMessage(qvcom::kHostUnreachableId));
}

TEST_F(InitComTest, CryptoModuleWithoutOneOfTheThirteenOrdinalsFails) {
  ::setenv("QVCRYPT_DOUBLE_MISSING", "50", 1);
  platform::ModuleHandle lacking = platform::LoadModule("QvCryptDouble.dll");
  ASSERT_NE(lacking, nullptr) << platform::LastModuleError().text;
  qvcom::ThreadGlobalData state;
  EXPECT_EQ(Prepare(state, lacking, 1, "URL=127.0.0.1:1 ;"),
            "QVCM104 " + Cp936(u8"通讯库初始化时取加密函数地址失败！"));
  // The converter and the properties made before the binding stay.
  EXPECT_NE(state.converter, nullptr);
  EXPECT_NE(state.properties, nullptr);
  ::unsetenv("QVCRYPT_DOUBLE_MISSING");
  platform::FreeModule(lacking);
}

}  // namespace
