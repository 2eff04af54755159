// The account list and account information bodies over the built libQVCom.so against the
// simulated bank host on loopback (qvcom_against_host.h): the framework's TQVCom binds the
// library in a test installation, InitCom opens the secure channel and fetches the host's field
// definitions, and the host answers NTQACLST and NTQACINF with scripted fixed-width records.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/fake_language_layer.h"
#include "failure_of.h"
#include "framework/bindings/gdm.h"
#include "framework/bindings/t_qv_com.h"
#include "framework/config/t_ini.h"
#include "framework/system/t_sys_property.h"
#include "framework/types/t_exception.h"
#include "hostsim/server/host_server.h"
#include "hostsim/transactions/fixed_width_calls.h"
#include "qvcom_against_host.h"
#include "qvplatform/literal_text.h"
#include "sdk/business/legacy/accounts.h"
#include "sdk/hostcall/global_var.h"

namespace {

using legacy_test::FailureOf;
using platform::Cp936;

// The account interfaces as the host reads requests and writes replies.
constexpr char kAccountDefinitions[] =
    "[NTQACLSTX]\r\nPkgLen=12\r\nRELNBR=0&10C\r\nCCYNBR=10&2C\r\n"
    "[NTQACLSTZ]\r\nPkgLen=49\r\nBBKNBR=0&2C\r\nACCNBR=2&35C\r\nCCYNBR=37&2C\r\nRELNBR=39&10C\r\n"
    "[NTQACINFX]\r\nPkgLen=37\r\nBBKNBR=0&2C\r\nACCNBR=2&35C\r\n"
    "[NTQACINFZ]\r\nPkgLen=96\r\nBBKNBR=0&2C\r\nACCNBR=2&35C\r\nCCYNBR=37&2C\r\n"
    "RELNBR=39&10C\r\nONLBLV=49&15C\r\nOPNDAT=64&8C\r\nMUTDAT=72&8C\r\nINTCOD=80&1C\r\n"
    "STSCOD=81&1C\r\nINTTYP=82&1C\r\nACCITM=83&2C\r\nINTRAT=85&11C\r\n";

// Runs the account queries through the real library and a simulated host, so requests and replies
// pass through the fixed-width definitions above. The fixture supplies what the bodies take from
// process-wide state: the QVCom binding, the global variables, the system properties with their
// code tables, and the company list. Tests script a reply, call the body, then check the last
// request the host saw and the completed properties.
class AccountsAgainstHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The binding exists only when the channel opened, so com() must not be touched before this
    // assertion. On failure the test body is skipped but TearDown still runs, which is fine
    // because deleting a null pointer does nothing.
    ASSERT_EQ(link_.failure(), "");
    g_QVCom = &link_.com();
    g_GlobalVar = new TGlobalVar();
    g_SysProperty = new TSysProperty("QvSdk");
    // These tables turn codes into display texts: branch 75, currency 10 and interest type A here,
    // account item I1 and status A in the system parameters below.
    TIni newHostParam;
    newHostParam.LoadFromStream("[NCBBKNBR]\r\n75=" + Cp936(u8"深圳") +
                                "\r\n[SYCCYNBR]\r\n10=" + Cp936(u8"人民币") +
                                "\r\n[ACINTCOD]\r\nA=" + Cp936(u8"活期") + "\r\n");
    g_SysProperty->SetNewHostParam(newHostParam);
    TIni sysParam;
    sysParam.LoadFromStream("[ACACCITM]\r\nI1=Item one\r\n[STSCOD]\r\nA=Active\r\n");
    g_SysProperty->SetSysParam(sysParam);
    // Company C001 gets its name from this GDM property and not from the parameter tables.
    GDM::SetProperty("SYS:CORP:PROPCORPS", {{"C001", "Acme"}});
  }

  // Runs before the members are destroyed, while link_ still keeps the modules loaded. The GDM
  // property has to be cleared here, because the destructor of link_ releases GDM.
  void TearDown() override {
    GDM::SetProperty("SYS:CORP:PROPCORPS", {});
    delete g_SysProperty;
    g_SysProperty = nullptr;
    delete g_GlobalVar;
    g_GlobalVar = nullptr;
    // Borrowed from link_, which owns the binding, so it is reset and not deleted.
    g_QVCom = nullptr;
  }

  // The texts of the language layer (dates, amounts) without the resource databases.
  std::shared_ptr<FakeLanguageLayer> layer_ = std::make_shared<FakeLanguageLayer>(936);
  // Members are destroyed in reverse order, so the language layer is in place before link_ opens
  // the channel and outlives its closing.
  ScopedLanguageLayer scopedLayer_{layer_};
  QvComAgainstHost link_{kAccountDefinitions};
  // Refers into link_ and must stay declared after it.
  hostsim::HostSim& host_ = link_.host();
};

TEST_F(AccountsAgainstHostTest, AccountListAsksForEveryCompanyAndCurrency) {
  hostsim::ScriptFixedWidthReply(
      host_, "NTQACLST",
      {.sections = {
           {"NTQACLSTZ",
            {{{"BBKNBR", "75"}, {"ACCNBR", "755001"}, {"CCYNBR", "10"}, {"RELNBR", "C001"}},
             {{"BBKNBR", "75"}, {"ACCNBR", "755002"}, {"CCYNBR", "10"}, {"RELNBR", "C001"}}}}}});
  QVPropertyVector accounts;
  ASSERT_EQ(FailureOf([&] { QueryAccountList(accounts); }), "no exception");

  const auto requests = hostsim::FixedWidthRequests(host_);
  ASSERT_FALSE(requests.empty());
  // Looks at the latest request, so earlier traffic on the channel does not disturb the check.
  EXPECT_EQ(requests.back().interfaceName, "NTQACLST");
  const hostsim::FixedWidthRecord& sent = requests.back().sections.at("NTQACLSTX").at(0);
  // The wildcards fill their fields exactly: ten asterisks for RELNBR and two for CCYNBR, the
  // widths given in NTQACLSTX.
  EXPECT_EQ(sent.at("RELNBR"), "**********");
  EXPECT_EQ(sent.at("CCYNBR"), "**");
  ASSERT_EQ(accounts.size(), 2u);
  EXPECT_EQ(accounts[0]["ACCNBR"], "755001");
  EXPECT_EQ(accounts[1]["ACCNBR"], "755002");
  // The display text joins branch name, account number, currency name and company name, so it
  // depends on three lookups: 75, 10 and C001.
  EXPECT_EQ(accounts[0]["M_ACCNBR"], Cp936(u8"深圳") + ", 755001, " + Cp936(u8"人民币") + ", Acme");
}

TEST_F(AccountsAgainstHostTest, AccountInformationIsCompletedWithItsDisplayTexts) {
  hostsim::ScriptFixedWidthReply(host_, "NTQACINF",
                                 {.sections = {{"NTQACINFZ",
                                                {{{"BBKNBR", "75"},
                                                  {"ACCNBR", "755001"},
                                                  {"CCYNBR", "10"},
                                                  {"RELNBR", "C001"},
                                                  {"ONLBLV", "1234.50"},
                                                  {"OPNDAT", "20200102"},
                                                  {"MUTDAT", "99991231"},
                                                  {"INTCOD", "C"},
                                                  {"STSCOD", "A"},
                                                  {"INTTYP", "A"},
                                                  {"ACCITM", "I1"}}}}}});
  QVProperty info;
  ASSERT_EQ(FailureOf([&] { QueryAccountInfo(info, "75", "755001"); }), "no exception");

  const auto requests = hostsim::FixedWidthRequests(host_);
  ASSERT_FALSE(requests.empty());
  const hostsim::FixedWidthRecord& sent = requests.back().sections.at("NTQACINFX").at(0);
  EXPECT_EQ(sent.at("BBKNBR"), "75");
  EXPECT_EQ(sent.at("ACCNBR"), "755001");
  EXPECT_EQ(info["ACCNBR"], "755001");
  EXPECT_EQ(info["C_BBKNBR"], Cp936(u8"深圳"));
  EXPECT_EQ(info["C_CCYNBR"], Cp936(u8"人民币"));
  EXPECT_EQ(info["C_RELNBR"], "Acme");
  // The text for INTTYP comes from the section called ACINTCOD, despite the resemblance to the
  // field INTCOD.
  EXPECT_EQ(info["C_INTTYP"], Cp936(u8"活期"));
  EXPECT_EQ(info["C_ACCITM"], "Item one");
  EXPECT_EQ(info["C_STSCOD"], "Active");
  // No table loaded in SetUp holds this text; the code C is translated elsewhere.
  EXPECT_EQ(info["C_INTCOD"], Cp936(u8"贷"));
  EXPECT_EQ(info["MUTDAT"], "") << "an endless mutation date is shown empty";
}

TEST_F(AccountsAgainstHostTest, AHostRefusalReachesTheCallerAndLeavesTheInformationUntouched) {
  hostsim::ScriptFixedWidthReply(host_, "NTQACINF",
                                 {.errorCode = "ACC0001", .errorMessage = "no such account"});
  QVProperty info;
  info["KEEP"] = "1";
  const std::string failure = FailureOf([&] { QueryAccountInfo(info, "75", "755009"); });
  // Searches for the host's words instead of comparing the whole text, so wording around them may
  // vary.
  EXPECT_NE(failure.find("no such account"), std::string::npos) << failure;
  // KEEP is still the single entry: a refused query adds no fields, not even empty display texts.
  EXPECT_EQ(info.size(), 1u);
}

}  // namespace
