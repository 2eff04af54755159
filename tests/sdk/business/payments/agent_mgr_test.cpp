// AgentMgr against the QVCom double and a recording legacy body: the dispatch, the type listing
// in code order, the batch submission under the operate call-frequency limit, and the two queries.
#include "sdk/business/payments/agent_mgr.h"

#include <string>

#include "payments_fixture.h"
#include "recording_legacy_body.h"

namespace {

using payments_test::Call;
using payments_test::g_script;
using payments_test::kComm;
using payments_test::LegacyScript;
using payments_test::RecordingBody;
using payments_test::SectionNames;

// The header agrees with the details: TOTAL=02 for two records, and SUM 100.00 = 50.00 + 50.00.
// Tests that need a faulty batch edit a copy of this text.
constexpr char kBatch[] =
    "[SDKATSRQX]\r\nDBTACC=75500000000001 ;MEMO=wages ;TOTAL=02 ;SUM=100.00 ;YURREF=REF1 ;"
    "BBKNBR=75 ;MODALS=salary\r\n"
    "[SDKATDRQX]\r\nACCNBR=12345678901234 ;CLTNAM=Worker ;TRSAMT=50.00\r\n"
    "ACCNBR=12345678901234 ;CLTNAM=Other ;TRSAMT=50.00\r\n";

// Three of the four functions get RecordingBody as their legacy body, so their arguments and
// results run through g_script. AgentRequest is not replaced and is observed through the requests
// on the QVCom double.
class AgentMgrTest : public payments_test::PaymentsFixture {
 protected:
  AgentMgrTest() {
    // The script is shared by all tests, so results and call counts from an earlier test must be
    // cleared.
    g_script = LegacyScript{};
    for (const char* name : {"QueryAgentList", "GetAgentInfo", "GetAgentDetail"}) {
      SetLegacyBody(name, &RecordingBody);
    }
  }
  ~AgentMgrTest() override {
    for (const char* name : {"QueryAgentList", "GetAgentInfo", "GetAgentDetail"}) {
      // Takes the recording bodies out again, so that they are not left installed after the
      // fixture is gone.
      SetLegacyBody(name, nullptr);
    }
  }

  AgentMgr manager_;
};

TEST_F(AgentMgrTest, NamesUnservedNamesAndMissingSections) {
  EXPECT_EQ(manager_.FunctionList(), "QueryAgentList ;AgentRequest ;GetAgentInfo ;GetAgentDetail");
  // Function names are matched with case, so a lower-case first letter is enough to be unserved.
  Call unserved = Run(manager_, "agentRequest", kBatch);
  EXPECT_EQ(unserved.result, -9);
  EXPECT_EQ(unserved.error, "Function is not supported by AgentMgr Module. FuncName=agentRequest");

  // A section with a header but no records counts as missing, as the first and third rows show.
  // With the details present and the header section absent, the header section is the one named.
  ExpectMissingSections(manager_,
                        {{"QueryAgentList", "[SDKAGTTSX]\r\n", "SDKAGTTSX"},
                         {"AgentRequest", "[SDKATDRQX]\r\nA=1\r\n", "SDKATSRQX"},
                         {"AgentRequest", "[SDKATSRQX]\r\nA=1\r\n[SDKATDRQX]\r\n", "SDKATDRQX"},
                         {"GetAgentInfo", "[SDKATDQYX]\r\nA=1\r\n", "SDKATSQYX"},
                         {"GetAgentDetail", "[SDKATSQYX]\r\nA=1\r\n", "SDKATDQYX"}});
  // A missing section is found before the legacy body is called and before anything is sent.
  EXPECT_EQ(g_script.calls, 0);
  EXPECT_EQ(SentCount(), 0u);
}

TEST_F(AgentMgrTest, TypeListingNeedsABusinessCodeAndListsTypesInCodeOrder) {
  // The section has a record but no BUSCOD field, so the refusal comes before the legacy body is
  // called.
  Call absent = Run(manager_, "QueryAgentList", "[SDKAGTTSX]\r\nX=1\r\n");
  EXPECT_EQ(absent.result, -3);
  EXPECT_EQ(absent.error, "SDK0153");
  EXPECT_EQ(g_script.calls, 0);

  // The body returns its pairs out of order, 02 before 01, so that the sorting by code can be
  // seen.
  g_script.output = "02=Two ;01=One ;10=Ten";
  QVIniPlus blankCode;
  // A blank code passes, because the check asks whether the field is there and not what it holds.
  // The blanks reach the body unchanged.
  blankCode.PutField("SDKAGTTSX", "BUSCOD", "  ", 0);
  Call listed = Run(manager_, "QueryAgentList", blankCode);
  EXPECT_EQ(listed.result, 0);
  EXPECT_EQ(g_script.argument, "BUSCOD=  ");
  const QVPropertyVector& types = listed.reply["NTQAGTTSZ"];
  ASSERT_EQ(types.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    const char* codes[] = {"01", "02", "10"};
    const char* names[] = {"One", "Two", "Ten"};
    EXPECT_EQ(types[i].GetValue("TRSTYP"), codes[i]);
    EXPECT_EQ(types[i].GetValue("C_TRSTYP"), names[i]);
    // Each listed type holds its code and its name and nothing else.
    EXPECT_EQ(types[i].size(), 2u);
  }

  // The result and text of the body are passed on unchanged. The reply still has its section, with
  // no records in it.
  g_script.result = -4;
  g_script.message = "SDK0025";
  Call failed = Run(manager_, "QueryAgentList", "[SDKAGTTSX]\r\nBUSCOD=N03010\r\n");
  EXPECT_EQ(failed.result, -4);
  EXPECT_EQ(failed.error, "SDK0025");
  EXPECT_EQ(SectionNames(failed.reply), "NTQAGTTSZ");
  EXPECT_TRUE(failed.reply["NTQAGTTSZ"].empty());
}

TEST_F(AgentMgrTest, TheSubmissionSendsTheBatchAndStampsTheOperateLimit) {
  // Without an interval the second submission below would not be refused.
  SetMinimumInterval(FREQ_OPERATE, 1000);
  // A submission takes two exchanges, NTAGCACC and then NTSALHDL, which is why two requests are
  // expected.
  com_.On(kComm, "NTAGCACC").Always().Reply("[OK]\r\nA=1\r\n");
  com_.On(kComm, "NTSALHDL").Reply("[NTREQNBRY]\r\nREQNBR=R1 ;X=1\r\nREQNBR=R2\r\n");
  Call call = Run(manager_, "AgentRequest", kBatch);
  ASSERT_EQ(call.result, 0) << call.error;
  EXPECT_EQ(SectionNames(call.reply), "NTREQNBRY");
  // The host answers with two records, and the reply keeps the first.
  ASSERT_EQ(call.reply["NTREQNBRY"].size(), 1u);
  EXPECT_EQ(call.reply.GetProperty("NTREQNBRY", 0).ToString(" ;", false, true), "REQNBR=R1 ;X=1");
  ASSERT_EQ(SentCount(), 2u);
  // Both detail records of the batch travel together in the second request.
  EXPECT_EQ(Sent(1).GetSectionSize("NTAGCDTLY"), 2);

  // The same batch comes again within the interval. It is refused before any exchange, so the
  // count stays at 2 and the reply has no section at all.
  Call tooSoon = Run(manager_, "AgentRequest", kBatch);
  EXPECT_EQ(tooSoon.result, -9);
  EXPECT_EQ(tooSoon.error, hostcall_test::kSdk0026Text);
  EXPECT_TRUE(tooSoon.reply.empty());
  EXPECT_EQ(SentCount(), 2u);
}

TEST_F(AgentMgrTest, ARefusedBatchIsNotStampedAndWritesNoReply) {
  SetMinimumInterval(FREQ_OPERATE, 1000);
  std::string noCount = kBatch;
  // Ten characters cover the field and its separator, so the record stays well formed and merely
  // lacks TOTAL.
  noCount.replace(noCount.find("TOTAL=02 ;"), 10, "");
  Call refused = Run(manager_, "AgentRequest", noCount);
  EXPECT_EQ(refused.result, -9);
  EXPECT_EQ(refused.error, "SDK0009");
  EXPECT_TRUE(refused.reply.empty());
  EXPECT_EQ(SentCount(), 0u);

  com_.On(kComm, "NTAGCACC").Reply("[OK]\r\nA=1\r\n");
  com_.On(kComm, "NTSALHDL").Reply("[NTREQNBRY]\r\nREQNBR=R1\r\n");
  // The interval is still in force here. The valid batch passes right after the refused one
  // because a refusal does not start the interval.
  EXPECT_EQ(Run(manager_, "AgentRequest", kBatch).result, 0);
}

TEST_F(AgentMgrTest, RequestQueriesHandTheirCriteriaAndReturnTheRecords) {
  struct Case {
    std::string name, section, replySection;
  };
  for (const Case& c : {Case{"GetAgentInfo", "SDKATSQYX", "NTQATSQYZ"},
                        Case{"GetAgentDetail", "SDKATDQYX", "NTQATDQYZ"}}) {
    // The failure set at the end of the previous round must not carry over into this one.
    g_script = LegacyScript{};
    g_script.output = "REQNBR=1 ;A=x\r\nREQNBR=2\r\n";
    // Two criteria records are given, and the body receives the first one alone.
    Call call = Run(manager_, c.name, "[" + c.section + "]\r\nREQNBR=7\r\nREQNBR=8\r\n");
    EXPECT_EQ(call.result, 0) << c.name;
    EXPECT_EQ(g_script.argument, "REQNBR=7");
    EXPECT_EQ(SectionNames(call.reply), c.replySection);
    EXPECT_EQ(call.reply[c.replySection].size(), 2u);

    // On a failure the body's result and text come through, and no records are returned.
    g_script.result = -9;
    g_script.message = "failed";
    Call failed = Run(manager_, c.name, "[" + c.section + "]\r\nREQNBR=7\r\n");
    EXPECT_EQ(failed.result, -9);
    EXPECT_EQ(failed.error, "failed");
    EXPECT_TRUE(failed.reply[c.replySection].empty());
  }
}

}  // namespace
