// The bank-bill manager's name list, its dispatch by host code, the names sent to the host
// unchanged, the business-code rule and its row in the business registry.
#include "sdk/business/bank_bills/bank_bill_mgr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bank_bill_fixture.h"
#include "sdk/dispatch/business_registry.h"
#include "sdk/hostcall/call_frequency.h"

namespace {

using bank_bill_test::kComm;

// Checks the manager as a whole: which names it accepts, which host code a name becomes, which
// business code belongs to a host code and user, and whether the registry leads to it. The name
// list drives both the support check and the registry check, so a new function has to appear there
// and changes the pinned size and count.
class BankBillMgrTest : public bank_bill_test::BankBillFixture {};

TEST_F(BankBillMgrTest, ListsItsFiftyThreeNamesInOrderAndSupportsExactlyThose) {
  const QVString list = manager_.FunctionList();
  // The length also pins the separators and the spelling lengths, which the count of split names
  // would not show.
  EXPECT_EQ(list.size(), 687u);
  const std::vector<std::string> names = SplitFunctionList(list);
  ASSERT_EQ(names.size(), 53u);
  EXPECT_EQ(names.front(), "SDKNTQECCTL");
  EXPECT_EQ(names[28], "SDKNTDCIAPP");
  EXPECT_EQ(names.back(), "SDKNTATOTRS");
  for (const std::string& name : names) EXPECT_TRUE(manager_.Supports(name)) << name;

  // Names match exactly: another case, a trailing blank, a missing SDK prefix or an empty name is
  // refused with -9 before anything is sent.
  for (const std::string name : {"sdkntqecctl", "SDKNTQECCTL ", "NTQECCTL", ""}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(manager_.Supports(name));
    EXPECT_EQ(Run(name, "[NTBUSMODY]\r\nBUSMOD=1\r\n"), -9);
    EXPECT_EQ(error_, "Function is not supported by PBankBill Module. FuncName=" + name);
  }
  EXPECT_EQ(SentCount(), 0u);
}

TEST_F(BankBillMgrTest, ThreeNamesGoToTheHostUnchangedUnderTheirHostCodeWithTheFrequencyCheck) {
  for (const std::string code : {"NTDCIAPP", "NTDCIDCI", "NTCNVINF"}) {
    SCOPED_TRACE(code);
    DefineOutputs(code, {code + "Z"});
    com_.Reset();
    com_.On(kComm, code).Reply("[" + code + "Z]\r\nA=1\r\n[OTHERZ]\r\nB=2\r\n");
    EXPECT_EQ(Run("SDK" + code, "[" + code + "X]\r\nF=1\r\n"), 0);
    EXPECT_EQ(error_, "");
    // OTHERZ is dropped because DefineOutputs names only the code's own Z section as output.
    EXPECT_EQ(reply_.ToString(), "[" + code + "Z]\r\nA=1\r\n");
    ASSERT_EQ(SentCount(), 1u);
    EXPECT_EQ(com_.Requests(kComm)[0].key, code);
    EXPECT_EQ(com_.Requests(kComm)[0].text, "[" + code + "X]\r\nF=1\r\n");
  }
  // The check refuses a second query that comes too soon.
  SetMinimumInterval(FREQ_QUERY, 2000);
  // 5000 exceeds the interval of 2000, so the NTCNVINF call made in the loop cannot block the
  // first query here. The second query follows with the clock unmoved and is refused before
  // sending, which keeps the count at 1.
  clock_.Advance(5000);
  com_.Reset();
  com_.On(kComm, "NTCNVINF").Always().Reply("[NTCNVINFZ]\r\nA=1\r\n");
  EXPECT_EQ(Run("SDKNTCNVINF", "[NTCNVINFX]\r\nF=1\r\n"), 0);
  EXPECT_EQ(Run("SDKNTCNVINF", "[NTCNVINFX]\r\nF=1\r\n"), -1);
  EXPECT_EQ(error_, hostcall_test::kSdk0026Text);
  EXPECT_EQ(SentCount(), 1u);
}

TEST_F(BankBillMgrTest, FirstCodesFollowTheUsersAuthorisationSecondCodesNever) {
  struct Case {
    const char* code;
    const char* unauthorised;
    const char* authorised;
  };
  // Codes that give N29020 do so for both users, while the others switch to N29010 once the user
  // holds it. NTQECCTL has no business code, shown as an empty string.
  const Case cases[] = {
      {"NTOPRBIP", "N29013", "N29010"},
      {"NTOPRBPI", "N29020", "N29020"},
      {"NTOPRBED", "N29016", "N29010"},
      {"NTOPRANS", "N29014", "N29010"},
      {"NTOPRASN", "N29020", "N29020"},
      {"NTOPRBGU", "N29012", "N29010"},
      {"NTOPRBTP", "N29015", "N29010"},
      {"NTCTSCNL", "N29011", "N29010"},
      {"NTQRYCNV", "N29011", "N29010"},
      {"NTOPRBZT", "N29020", "N29020"},
      {"NTQECCTL", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    // Each round ends with N29010 granted, so it has to be withdrawn again before the first
    // lookup.
    Authorise(false);
    EXPECT_EQ(manager_.BusinessCodeOf(c.code), c.unauthorised);
    Authorise(true);
    EXPECT_EQ(manager_.BusinessCodeOf(c.code), c.authorised);
  }
}

TEST_F(BankBillMgrTest, TheRegistryCreatesItAndRoutesEveryNameToIt) {
  DestroyBusinessRegistry();
  CreateBusinessRegistry();
  for (const std::string& name : SplitFunctionList(manager_.FunctionList())) {
    BaseBusiness* found = FindBusiness(name);
    ASSERT_NE(found, nullptr) << name;
    // The registry makes its own manager, so the type is compared and not the address of manager_.
    EXPECT_NE(dynamic_cast<PBankBill*>(found), nullptr) << name;
  }
  DestroyBusinessRegistry();
}

}  // namespace
