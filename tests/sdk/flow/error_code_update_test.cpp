// The error-code catalogue update through the definition-driven request DCGETMSG and the login
// refresh around it, against the QVCom double with the bank's flow files: the first update, the
// merge by language, host texts that would change the catalogue's structure, an unreadable
// catalogue, and the refresh's failure matrix.
#include "sdk/engine/error_code_update.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "bank_fixture.h"
#include "framework/system/sys_info.h"
#include "framework/system/t_sys_property.h"
#include "framework/files/file_utils.h"
#include "framework/types/t_exception.h"
#include "sdk/dispatch/error_catalogue.h"
#include "sdk/engine/login_refresh.h"

namespace {

using qvtest::qvcom_entry::kComm;
using qvtest::qvcom_entry::kGetSvrFile;

class ErrorCodeUpdateTest : public flow_test::BankFixture {
 protected:
  ErrorCodeUpdateTest() {
    sysDir_ = std::filesystem::path(propDir_).parent_path().parent_path().string() + "/SysData/";
    std::filesystem::create_directories(sysDir_);
    TLocalFile().SetAbsSysDir(sysDir_);
  }

  std::string Catalogue() {
    std::string text;
    if (!g_QVCrypt->LoadEncryptStream(sysDir_ + kErrorCodeFile, text)) return "<none>";
    return text;
  }
  void WriteCatalogue(const std::string& text) {
    ASSERT_TRUE(g_QVCrypt->SaveEncryptStream(sysDir_ + kErrorCodeFile, text));
  }

  std::string sysDir_;
};

TEST_F(ErrorCodeUpdateTest, AFirstUpdateAsksForEverythingAndWritesTheCatalogue) {
  com_.On(kComm, "DCGETMSG")
      .Reply(
          "[DCGETMSGZ]\r\nCHASET=437 ;MSGDAT=old ;MSGIDN=SDK0001\r\n"
          "CHASET=437 ;MSGDAT=Line one<+Nx7Ytsc/>line two ;MSGIDN=SDK0002\r\n"
          "CHASET=936 ;MSGDAT=zh ;MSGIDN=SDK0001\r\nCHASET=950 ;MSGDAT=big5 ;MSGIDN=SDK0001\r\n"
          "CHASET=437 ;MSGDAT=new ;MSGIDN=SDK0001\r\n");
  std::string error;
  ASSERT_TRUE(UpdateErrorCodes(environment_, error)) << error;
  EXPECT_EQ(Sent(), std::vector<std::string>{"[DCGETMSGY]\r\nBGNDAT=20000101 ;BGNTIM=000000\r\n"});
  QVIni saved;
  saved.Parse(Catalogue());
  EXPECT_EQ(saved.GetProperty("ENGLISH", "SDK0001"), "new");  // the later text stays
  EXPECT_EQ(saved.GetProperty("ENGLISH", "SDK0002"), "Line one\nline two");
  EXPECT_EQ(saved.GetProperty("CHINESE", "SDK0001"), "zh");
  EXPECT_EQ(saved.GetProperty("UPDATE_INFO", "UPDATE_DATE"), environment_.ServerDate());
  EXPECT_EQ(saved.GetProperty("UPDATE_INFO", "UPDATE_TIME").size(), 6u);
  EXPECT_EQ(ErrorCatalogue::GetProperty("ENGLISH", "SDK0001"), "new");
}

TEST_F(ErrorCodeUpdateTest, HostTextsCannotChangeTheCatalogueStructure) {
  WriteCatalogue("[UPDATE_INFO]\r\nUPDATE_DATE=20240101\r\nUPDATE_TIME=120000\r\n");
  com_.On(kComm, "DCGETMSG")
      .Reply(
          "[DCGETMSGZ]\r\nCHASET=437 ;MSGDAT=a<+Rx7Ytsc/>[CHINESE] ;MSGIDN=SDK0003\r\n"
          "CHASET=437 ;MSGDAT=ok ;MSGIDN=[X]\r\n");
  std::string error;
  ASSERT_TRUE(UpdateErrorCodes(environment_, error)) << error;
  EXPECT_EQ(Sent(), std::vector<std::string>{"[DCGETMSGY]\r\nBGNDAT=20240101 ;BGNTIM=120000\r\n"});
  QVIni saved;
  saved.Parse(Catalogue());
  EXPECT_EQ(saved.GetProperty("ENGLISH", "SDK0003"), "a\r\n[CHINESE]");
  QVProperty english;
  ASSERT_TRUE(saved.GetSection("ENGLISH", english));
  EXPECT_EQ(english.size(), 1u);  // the id "[X]" was refused
  EXPECT_EQ(saved.size(), 3u);    // CHINESE, ENGLISH and UPDATE_INFO: no section smuggled in
}

TEST_F(ErrorCodeUpdateTest, AnUnreadableCatalogueIsRebuiltAndAnEmptyReplySavesNothing) {
  ASSERT_TRUE(WriteBinaryFile(sysDir_ + kErrorCodeFile, "not enciphered"));
  com_.On(kComm, "DCGETMSG").Reply("[DCGETMSGZ]\r\n");
  std::string error;
  EXPECT_TRUE(UpdateErrorCodes(environment_, error)) << error;
  EXPECT_EQ(Sent(), std::vector<std::string>{"[DCGETMSGY]\r\nBGNDAT=20000101 ;BGNTIM=000000\r\n"});
  EXPECT_EQ(Catalogue(), "<none>");  // left as it was
}

class LoginRefreshTest : public ErrorCodeUpdateTest {
 protected:
  LoginRefreshTest() {
    g_SysInfo = new SysInfo();
    g_SysProperty = new TSysProperty("QvSdk");
    env_.WriteDefinitions("FLDDEF.INI", flow_test::BankFile("FLDDEF.INI"));
  }
  ~LoginRefreshTest() override {
    delete g_SysProperty;
    g_SysProperty = nullptr;
    delete g_SysInfo;
    g_SysInfo = nullptr;
  }
  void ServeUnchangedList() {
    com_.On(kGetSvrFile, "DCCFGFILE/FILESTOBEDOWNLOADED.TXT")
        .Reply(flow_test::BankFile("DCCFGFILE/FILESTOBEDOWNLOADED.TXT"));
  }
};

TEST_F(LoginRefreshTest, AFailedCatalogueUpdateDoesNotFailTheLogin) {
  ServeUnchangedList();
  com_.On(kComm, "DCGETMSG").Fail("host down");
  std::string error;
  EXPECT_TRUE(RefreshProfilesAtLogin(environment_, error)) << error;
  EXPECT_EQ(g_propDefinitionFiles.Size(), flow_test::ListedFlows().size());
  EXPECT_EQ(g_mapFlddef.Size(), 1u);

  // Nor does a TException of the update's output side.
  com_.Reset();
  ServeUnchangedList();
  com_.On(kComm, "DCGETMSG").Reply("[DCGETMSGZ]\r\nCHASET=437 ;MSGDAT=x ;MSGIDN=SDK0001\r\n");
  // The bank's DCGETMSG definition, fetched on first use, fails on its output side.
  com_.On(kGetSvrFile, "DCCFGFILE/DCGETMSG.XML")
      .Reply(
          "<REQUEST><PRID>DCGETMSG</PRID><INTERFACEDEF_OUT><INTERFACE>"
          "<ITFCID>DCGETMSGZ</ITFCID><VISIBLE>Y</VISIBLE><DEFAULT_VALUE_DEF><DEFAULT_ITEM>"
          "<DEFAULT_TYPE>DEFAULT_IF</DEFAULT_TYPE><IF_CONDITION>((</IF_CONDITION></DEFAULT_ITEM>"
          "</DEFAULT_VALUE_DEF></INTERFACE></INTERFACEDEF_OUT></REQUEST>");
  Store("DCCFGFILE/FILESSIGN.TXT", "");
  EXPECT_TRUE(RefreshProfilesAtLogin(environment_, error)) << error;
  EXPECT_EQ(com_.Requests(kComm).size(), 1u);  // the request reached the host
  EXPECT_EQ(ErrorCatalogue::GetProperty("ENGLISH", "SDK0001"), "");
}

TEST_F(LoginRefreshTest, AFailedListRenewalFailsTheLoginAndLeavesTheTablesEmpty) {
  com_.On(kGetSvrFile, "DCCFGFILE/FILESTOBEDOWNLOADED.TXT").Fail("host down");
  std::string error;
  EXPECT_FALSE(RefreshProfilesAtLogin(environment_, error));
  EXPECT_EQ(error.rfind("[GetFile]DCCFGFILE/FILESTOBEDOWNLOADED.TXT error:", 0), 0u) << error;
  EXPECT_EQ(g_propDefinitionFiles.Size(), 0u);
  EXPECT_EQ(g_mapFlddef.Size(), 0u);
}

}  // namespace
