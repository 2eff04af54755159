// The draft manager's name list and dispatch: the names in their order, the refusal of unlisted
// names, the pass-through of the two names without a handler, the rewriting of names into host
// codes and the manager's place in the business registry.
#include "sdk/business/drafts/qv_draft.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "draft_fixture.h"
#include "sdk/dispatch/business_registry.h"

namespace {

using draft_test::DraftFixture;
using draft_test::kComm;

// Checks how the draft manager recognises a function name, turns it into a host code and either
// refuses it, passes the request through or hands it to a handler. The host double records what
// was sent, which tells a pass-through from a rewritten request. The last test looks the same
// names up in the business registry.
class QVDraftTest : public DraftFixture {};

TEST_F(QVDraftTest, TheFunctionListHoldsTheThirtySixNamesInOrder) {
  const QVString list = manager_.FunctionList();
  // 36 names of nine characters and 35 separators of two make 324 + 70 = 394.
  EXPECT_EQ(list.size(), 394u);
  const std::vector<std::string> names = SplitFunctionList(list);
  ASSERT_EQ(names.size(), 36u);
  EXPECT_EQ(names.front(), "SDKECPREL");
  EXPECT_EQ(names[15], "SDKCUSWRT");
  EXPECT_EQ(names[32], "SDKRCVLST");
  EXPECT_EQ(names.back(), "SDKDPTNBR");
  EXPECT_EQ(list.substr(0, 20), "SDKECPREL ;SDKRTVACI");
  EXPECT_NE(list.back(), ';');
  EXPECT_TRUE(manager_.Supports("SDKMCHRCV"));
  EXPECT_EQ(CQVDraft::HostCodeOf("SDKMCHRCV"), "NTMCHRCV");
  // This name does not simply swap its prefix: the branch menu shares the department menu's host
  // code.
  EXPECT_EQ(CQVDraft::HostCodeOf("SDKBBKNBR"), "NTDPTNBR");
}

TEST_F(QVDraftTest, AnUnlistedNameIsRefusedWithoutAHostCall) {
  // Matching is exact, so wrong case, a trailing blank, the host code itself and an empty name are
  // all refused.
  for (const char* name : {"sdkecprel", "SDKECPREL ", "NTECPREL", "", "SDKBNKBIL"}) {
    // The reply is filled beforehand to show that a refusal leaves its content alone.
    reply_.PutField("KEPT", "A", "1", 0);
    error_.clear();
    EXPECT_EQ(manager_.Execute(name, QVIniPlus(), reply_, error_), -9) << name;
    EXPECT_EQ(error_, std::string("Function is not supported by QVDraft Module. FuncName=") + name);
    EXPECT_EQ(reply_.ToString(), "[KEPT]\r\nA=1\r\n");
  }
  EXPECT_EQ(Exchanges(), 0u);
}

TEST_F(QVDraftTest, NamesWithoutAHandlerReachTheHostUnchangedAndKeepTheirOutputs) {
  DefineOutputs("NTCUSWRT", {"NTCUSWRTZ"});
  com_.On(kComm, "NTCUSWRT").Reply("[NTCUSWRTZ]\r\nA=1\r\n[OTHERZ]\r\nB=2\r\n");
  com_.On(kComm, "NTRCVLST").Fail("host down");
  const QVIniPlus request = RequestOf("NTCUSWRTX", "BBKNBR=75 ;ACCNBR=123");

  EXPECT_EQ(Run("SDKCUSWRT", request), 0);
  EXPECT_EQ(error_, "");
  EXPECT_EQ(reply_.ToString(), "[NTCUSWRTZ]\r\nA=1\r\n");
  EXPECT_EQ(Run("SDKRCVLST", request), -1);
  EXPECT_EQ(error_, "host down");
  EXPECT_EQ(SentCodes(), (std::vector<std::string>{"NTCUSWRT", "NTRCVLST"}));
  EXPECT_EQ(com_.Requests(kComm)[0].text, request.ToString());
}

TEST_F(QVDraftTest, TheCallersRequestIsNotChangedByAHandler) {
  QVIniPlus request = RequestOf("NTMAGINQX", "RCDSTS=0");
  const std::string before = request.ToString();
  com_.On(kComm, "NTMAGINQ").Reply("");
  EXPECT_EQ(Run("SDKMAGINQ", request), 0);
  EXPECT_EQ(request.ToString(), before);
  // Without this the comparison above could pass with a handler that changes nothing; the sent
  // text must differ while the caller's stays the same.
  EXPECT_NE(com_.Requests(kComm)[0].text, before);
}

TEST_F(QVDraftTest, TheRegistryServesEveryNameWithTheDraftManager) {
  DestroyBusinessRegistry();
  CreateBusinessRegistry();
  for (const std::string& name : SplitFunctionList(manager_.FunctionList())) {
    // The cast gives null both for a name that is not found and for one served by another class,
    // so either fails here.
    EXPECT_NE(dynamic_cast<CQVDraft*>(FindBusiness(name)), nullptr) << name;
  }
  DestroyBusinessRegistry();
}

}  // namespace
