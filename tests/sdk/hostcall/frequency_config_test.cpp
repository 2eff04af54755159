// LoadFrequencyConfig: the intervals from the enciphered CallFrequency.ini or from the system
// parameters, the signed codes of SIGNEDPRID.TXT, the notice parameters, the finance formats and
// the server clock of a logged-in user.
#include "sdk/hostcall/frequency_config.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "framework/bindings/gdm.h"
#include "framework/config/t_ini.h"
#include "framework/files/file_utils.h"
#include "framework/system/sys_prop_keys.h"
#include "framework/system/t_local_file.h"
#include "framework/system/t_sys_property.h"
#include "framework/types/t_exception.h"
#include "host_call_fixture.h"

namespace {

using qvtest::qvcom_entry::kGetSvrDateTime;

class FrequencyConfigTest : public hostcall_test::HostCallFixture {
 protected:
  FrequencyConfigTest() {
    sysDir_ =
        std::filesystem::path(env_.propDir()).parent_path().parent_path().string() + "/SysData/";
    std::filesystem::create_directories(sysDir_);
    TLocalFile().SetAbsSysDir(sysDir_);
    g_SysProperty = new TSysProperty("QvSdk");
    g_SysProperty->SetFinanceFmt(TIni());
    TIni sysParam;
    sysParam.WriteProperty("QVSDK", "MIN_TIME_QRY", "300");
    sysParam.WriteProperty("QVSDK", "MIN_TIME_OPR", "400");
    sysParam.WriteProperty("QVSDK", "MIN_TIME_NTI", "500");
    sysParam.WriteProperty("QVSDK-NOTICE", "NOTTYP", "A");
    g_SysProperty->SetSysParam(sysParam);
    TUserInfo().SetStatus(0);
  }
  ~FrequencyConfigTest() override {
    delete g_SysProperty;
    g_SysProperty = nullptr;
  }

  void WriteCallFrequencyFile(const std::string& iniText) {
    ASSERT_TRUE(
        WriteBinaryFile(sysDir_ + kCallFrequencyFileName, g_QVCrypt->EncodeRC4Base64(iniText)));
  }
  void WriteSignedCodes(const std::string& text) {
    ASSERT_TRUE(g_QVCrypt->SaveEncryptStream(env_.propDir() + kSignedCodesFileName, text));
  }

  std::string sysDir_;
};

TEST_F(FrequencyConfigTest, TheFileGivesTheIntervalsInDecimalOrHexadecimal) {
  WriteCallFrequencyFile(
      "[QVSDK]\r\nMIN_TIME_QRY=0x3E8\r\nMIN_TIME_OPR=1000\r\n"
      "MIN_TIME_NTI=-5\r\n[OTHER]\r\nMIN_TIME_QRY=9\r\n");
  LoadFrequencyConfig(*g_GlobalVar);
  EXPECT_EQ(GetMinimumInterval(FREQ_QUERY), 1000u);
  EXPECT_EQ(GetMinimumInterval(FREQ_OPERATE), 1000u);
  EXPECT_EQ(GetMinimumInterval(FREQ_NOTIFY), 0u);
  EXPECT_NE(g_GlobalVar->GetDataProcessor(), nullptr);
  EXPECT_EQ(g_GlobalVar->GetNoticeParams(), (TGlobalVar::TextMap{{"NOTTYP", "A"}}));
}

TEST_F(FrequencyConfigTest, WithoutTheFileTheSystemParametersGiveTheIntervals) {
  LoadFrequencyConfig(*g_GlobalVar);
  EXPECT_EQ(GetMinimumInterval(FREQ_QUERY), 300u);
  EXPECT_EQ(GetMinimumInterval(FREQ_OPERATE), 400u);
  EXPECT_EQ(GetMinimumInterval(FREQ_NOTIFY), 500u);

  // A file without the section limits nothing.
  WriteCallFrequencyFile("[OTHER]\r\nMIN_TIME_QRY=9\r\n");
  LoadFrequencyConfig(*g_GlobalVar);
  EXPECT_EQ(GetMinimumInterval(FREQ_QUERY), 0u);
  EXPECT_EQ(GetMinimumInterval(FREQ_OPERATE), 0u);
}

// A key-only login in an installation that no online login has given the bank's parameter files:
// the store holds no finance formats and no system parameters, which read as empty tables.
TEST_F(FrequencyConfigTest, TablesTheStoreDoesNotHoldReadAsEmpty) {
  LoadFrequencyConfig(*g_GlobalVar);
  ASSERT_EQ(GetMinimumInterval(FREQ_QUERY), 300u);
  GDM::DeleteIni(sys_prop::kFinanceFmt);
  GDM::DeleteIni(sys_prop::kSysParam);
  ASSERT_FALSE(GDM::HasIni(sys_prop::kSysParam));
  TUserInfo().SetStatus(2);
  LoadFrequencyConfig(*g_GlobalVar);
  EXPECT_NE(g_GlobalVar->GetDataProcessor(), nullptr);
  EXPECT_EQ(GetMinimumInterval(FREQ_QUERY), 0u);
  EXPECT_EQ(GetMinimumInterval(FREQ_OPERATE), 0u);
  EXPECT_EQ(g_GlobalVar->GetNoticeParams(), TGlobalVar::TextMap{});
}

TEST_F(FrequencyConfigTest, OnlyCodesOnLinesWithAnEqualsSignAreSigned) {
  WriteSignedCodes("NTPAYAGT=1\nNTQACINF\n;NTCOMMNT=1\n#NTHASH=1\nNTBCHPAY=\r\n");
  LoadFrequencyConfig(*g_GlobalVar);
  EXPECT_EQ(CallTypeOfCode("NTPAYAGT"), FREQ_OPERATE);
  EXPECT_EQ(CallTypeOfCode("NTBCHPAY"), FREQ_OPERATE);
  EXPECT_EQ(CallTypeOfCode("NTQACINF"), FREQ_QUERY);
  EXPECT_EQ(CallTypeOfCode("NTCOMMNT"), FREQ_QUERY);
  EXPECT_EQ(CallTypeOfCode(";NTCOMMNT"), FREQ_QUERY);

  // An unreadable file leaves no signed code.
  std::filesystem::remove(env_.propDir() + kSignedCodesFileName);
  LoadFrequencyConfig(*g_GlobalVar);
  EXPECT_EQ(CallTypeOfCode("NTPAYAGT"), FREQ_QUERY);
}

TEST_F(FrequencyConfigTest, ALoggedInUserSetsTheServerClockOrFailsWithSdk0134) {
  TUserInfo().SetStatus(1);
  com_.On(kGetSvrDateTime).Reply("86400000");  // 1970-01-02 00:00 on the server's wall clock
  LoadFrequencyConfig(*g_GlobalVar);
  EXPECT_EQ(com_.Requests(kGetSvrDateTime).size(), 1u);
  EXPECT_EQ(g_GlobalVar->GetDate().substr(0, 6), "197001");

  SetMinimumInterval(FREQ_QUERY, 7);
  com_.On(kGetSvrDateTime).Fail("QVCM001 no channel");
  try {
    LoadFrequencyConfig(*g_GlobalVar);
    ADD_FAILURE() << "no exception";
  } catch (const TException& e) {
    EXPECT_EQ(e.GetMessage(), "SDK0134");
  }
  // The steps after the server time did not run.
  EXPECT_EQ(GetMinimumInterval(FREQ_QUERY), 7u);

  // Offline (status 2) the server is not asked.
  TUserInfo().SetStatus(2);
  LoadFrequencyConfig(*g_GlobalVar);
  EXPECT_EQ(com_.Requests(kGetSvrDateTime).size(), 2u);
}

}  // namespace
