// The error-code catalogue update through the definition-driven request DCGETMSG and the login
// refresh around it, with the bank's flow files: the first update, the merge by language, host
// texts that would change the catalogue's structure and an unreadable catalogue, from one table
// on both back ends (the QVCom double, and the built libQVCom.so against the simulated host,
// flow/bank_fixture.h); then the refresh's failure matrix, which scripts the double's file
// downloads, on the double alone.
#include "sdk/engine/error_code_update.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <map>
#include <string>

#include "bank_fixture.h"
#include "framework/files/file_utils.h"
#include "framework/system/sys_info.h"
#include "framework/system/t_sys_property.h"
#include "framework/types/t_exception.h"
#include "sdk/dispatch/error_catalogue.h"
#include "sdk/engine/login_refresh.h"

namespace {

using qvtest::qvcom_entry::kComm;
using qvtest::qvcom_entry::kGetSvrFile;

template <typename Fixture>
class ErrorCodeUpdateOn : public Fixture {
 protected:
  ErrorCodeUpdateOn() {
    sysDir_ =
        std::filesystem::path(this->propDir_).parent_path().parent_path().string() + "/SysData/";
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

using ErrorCodeUpdateTest = ErrorCodeUpdateOn<flow_test::BankFixture>;

struct UpdateCase {
  const char* name = "";
  std::string catalogue{};  // the catalogue before; "!" and bytes for a file not enciphered
  std::vector<std::map<std::string, std::string>> reply{};  // the DCGETMSGZ records
  std::string since{};                                      // BGNDAT of the request
  std::string doubleText{};  // the request's record text, as the double receives it
  std::vector<std::array<std::string, 3>> saved{};  // section, id, text of the catalogue after
  int sections = 0;                                 // of the catalogue after; 0: none saved
  int englishTexts = 0;
};

const UpdateCase kUpdates[] = {
    {.name = "AFirstUpdateAsksForEverythingAndTheLaterTextStays",
     .reply = {{{"CHASET", "437"}, {"MSGDAT", "old"}, {"MSGIDN", "SDK0001"}},
               {{"CHASET", "437"},
                {"MSGDAT", "Line one<+Nx7Ytsc/>line two"},
                {"MSGIDN", "SDK0002"}},
               {{"CHASET", "936"}, {"MSGDAT", "zh"}, {"MSGIDN", "SDK0001"}},
               {{"CHASET", "950"}, {"MSGDAT", "big5"}, {"MSGIDN", "SDK0001"}},
               {{"CHASET", "437"}, {"MSGDAT", "new"}, {"MSGIDN", "SDK0001"}}},
     .since = "20000101",
     .doubleText = "[DCGETMSGY]\r\nBGNDAT=20000101 ;BGNTIM=000000\r\n",
     .saved = {{"ENGLISH", "SDK0001", "new"},
               {"ENGLISH", "SDK0002", "Line one\nline two"},
               {"CHINESE", "SDK0001", "zh"}},
     .sections = 3,
     .englishTexts = 2},
    {.name = "HostTextsCannotChangeTheCatalogueStructure",
     .catalogue = "[UPDATE_INFO]\r\nUPDATE_DATE=20240101\r\nUPDATE_TIME=120000\r\n",
     .reply = {{{"CHASET", "437"}, {"MSGDAT", "a<+Rx7Ytsc/>[CHINESE]"}, {"MSGIDN", "SDK0003"}},
               {{"CHASET", "437"}, {"MSGDAT", "ok"}, {"MSGIDN", "[X]"}}},
     .since = "20240101",
     .doubleText = "[DCGETMSGY]\r\nBGNDAT=20240101 ;BGNTIM=120000\r\n",
     .saved = {{"ENGLISH", "SDK0003", "a\r\n[CHINESE]"}},
     .sections = 3,       // CHINESE, ENGLISH and UPDATE_INFO: no section smuggled in
     .englishTexts = 1},  // the id "[X]" was refused
    {.name = "AnUnreadableCatalogueIsRebuiltAndAnEmptyReplySavesNothing",
     .catalogue = "!not enciphered",
     .since = "20000101",
     .doubleText = "[DCGETMSGY]\r\nBGNDAT=20000101 ;BGNTIM=000000\r\n"},
};

// Each row on a fresh back end (the double answers DCGETMSG from its steps in order).
class ErrorCodeUpdateOnBackEndsTest : public ErrorCodeUpdateOn<flow_test::BankFlowTest> {
 protected:
  void Run(const UpdateCase& c) {
    if (c.catalogue.rfind('!', 0) == 0) {
      ASSERT_TRUE(WriteBinaryFile(sysDir_ + kErrorCodeFile, c.catalogue.substr(1)));
    } else if (!c.catalogue.empty()) {
      WriteCatalogue(c.catalogue);
    }
    host().AnswerRecordPages("DCGETMSG", {{{"DCGETMSGZ", c.reply}}});
    std::string error;
    ASSERT_TRUE(UpdateErrorCodes(environment_, error)) << error;

    const auto calls = host().ReceivedCalls("DCGETMSG");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].sections.at("DCGETMSGY").at(0).at("BGNDAT"), c.since);
    if (host().IsDouble()) {
      EXPECT_EQ(Sent(), std::vector<std::string>{c.doubleText});
    }
    if (c.sections == 0) {
      EXPECT_EQ(Catalogue(), c.catalogue.rfind('!', 0) == 0 ? "<none>" : c.catalogue);
      return;
    }
    QVIni saved;
    saved.Parse(Catalogue());
    for (const auto& [section, id, text] : c.saved)
      EXPECT_EQ(saved.GetProperty(section, id), text) << section << "." << id;
    EXPECT_EQ(saved.GetProperty("UPDATE_INFO", "UPDATE_DATE"), environment_.ServerDate());
    EXPECT_EQ(saved.GetProperty("UPDATE_INFO", "UPDATE_TIME").size(), 6u);
    EXPECT_EQ(static_cast<int>(saved.size()), c.sections);
    QVProperty english;
    ASSERT_TRUE(saved.GetSection("ENGLISH", english));
    EXPECT_EQ(static_cast<int>(english.size()), c.englishTexts);
    EXPECT_EQ(ErrorCatalogue::GetProperty("ENGLISH", std::get<1>(c.saved.front())),
              std::get<2>(c.saved.front()));
  }
};

INSTANTIATE_TEST_SUITE_P(BackEnds, ErrorCodeUpdateOnBackEndsTest, qvtest::kQvComBackEnds,
                         qvtest::BackEndName);

TEST_P(ErrorCodeUpdateOnBackEndsTest, AFirstUpdateAsksForEverythingAndTheLaterTextStays) {
  Run(kUpdates[0]);
}

TEST_P(ErrorCodeUpdateOnBackEndsTest, HostTextsCannotChangeTheCatalogueStructure) {
  Run(kUpdates[1]);
}

TEST_P(ErrorCodeUpdateOnBackEndsTest, AnUnreadableCatalogueIsRebuiltAndAnEmptyReplySavesNothing) {
  Run(kUpdates[2]);
}

// ---- The login refresh, on the double alone ----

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
