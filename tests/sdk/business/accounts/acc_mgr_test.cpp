// The account manager's name list and dispatch: exact names only, the unserved name's text, and
// the two names that share a method reaching it with their own flag.
#include "sdk/business/accounts/acc_mgr.h"

#include <gtest/gtest.h>

#include <string>

#include "accounts_fixture.h"

namespace {

using accounts_test::AccountsFixture;
using accounts_test::kComm;
using accounts_test::Packet;

TEST(AccMgrNamesTest, TheNameListIsFixedAndSupportsNoPrefixes) {
  AccMgr manager;
  EXPECT_EQ(manager.FunctionList(),
            "ListAccount ;GetAccInfo ;GetTransInfoEX ;GetTransInfo ;SDKNTQABINF ;GetBbkInfo ;"
            "SDKCSFDFBRT ;SDKCSFDFBRTIMG ;SDKCSFDFBRTPDF ;SDKCSFDFBRTIMGEX ;SDKNTDRTACK ;"
            "SDKDCQABINFPDF ;SDKDCCHMQINPDF ;HUNEWSETEX ;HUNEWSETEXUPD ;SDKDCCHMQINPDFEX ;"
            "SDKNTINSQRPPDF ;SDKDCPDFINF ;SDKQVBFLUPD ;SDKHUSETID ;SDKHUNEWCON ;SDKHUUPDCON ;"
            "SDKCSFDFBRTPDFEX");
  EXPECT_TRUE(manager.Supports("SDKQVBFLUPD"));
  EXPECT_FALSE(manager.Supports("SDKQVBFLUP"));
}

TEST(AccMgrNamesTest, AnUnservedNameIsAnsweredWithItselfAndLeavesTheResponseAlone) {
  AccMgr manager;
  for (const std::string name : {"listaccount", "ListAccount ", ""}) {
    QVIniPlus response = Packet("[KEEP]\r\nA=1\r\n");
    QVString error = "old";
    EXPECT_EQ(manager.Execute(name, QVIniPlus(), response, error), -9);
    EXPECT_EQ(error, "Function is not supported by AccMgr Module. FuncName=" + name);
    EXPECT_EQ(response.ToString(), "[KEEP]\r\nA=1\r\n");
  }
}

class AccMgrDispatchTest : public AccountsFixture {};

// The flag reaches the statement method: only the EX name sends RSV50Z "E".
TEST_F(AccMgrDispatchTest, PairedNamesReachTheirMethodWithTheirFlag) {
  for (const auto& [name, reserved] :
       {std::pair<std::string, std::string>{"SDKDCCHMQINPDF", "R"}, {"SDKDCCHMQINPDFEX", "E"}}) {
    com_.Reset();
    com_.On(kComm, "DCCHMQIN").Reply("[CSRRCFDFZ2]\r\nFILNAM=s.pdf ;FILDAT=YWJj\r\n");
    const QVIniPlus request = Packet(
        "[NTQACHSTX]\r\nACCNBR=755001 ;BBKNBR=75 ;BGNDAT=20240101 ;ENDDAT=20240131 ;RSV50Z=R\r\n");
    EXPECT_EQ(manager_.Execute(name, request, response_, error_), 0) << error_;
    EXPECT_EQ(Sent(0).GetField("NTQACHSTX", "RSV50Z", 0), reserved);
  }
}

}  // namespace
