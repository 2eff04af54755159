// PayMgr against the QVCom double and recording legacy bodies: the dispatch, the sections handed
// to the legacy functions and their records in the reply, and the batch result join.
#include "sdk/business/payments/pay_mgr.h"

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

// Runs PayMgr on its two kinds of road: Payment and GetPaymentInfo go to legacy functions,
// replaced here by RecordingBody, while GetBatchPayOprRes calls the host double. The recording
// body takes its result, message and output from the global g_script and leaves there the
// arguments it was handed. Because that script and the installed bodies outlive a single test, the
// constructor resets the one and saves the other, and the destructor puts the saved bodies back.
class PayMgrTest : public payments_test::PaymentsFixture {
 protected:
  PayMgrTest() {
    // Clears what an earlier test scripted or recorded; otherwise the checks that calls is 0 could
    // fail.
    g_script = LegacyScript{};
    previousPayment_ = SetLegacyBody("Payment", &RecordingBody);
    previousInfo_ = SetLegacyBody("GetPaymentInfo", &RecordingBody);
    Define("NTQPYRST");
  }
  ~PayMgrTest() override {
    // Without this, code that runs after the test would still reach the recording body.
    SetLegacyBody("Payment", previousPayment_);
    SetLegacyBody("GetPaymentInfo", previousInfo_);
  }

  PayMgr manager_;

 private:
  LegacyBody previousPayment_ = nullptr;
  LegacyBody previousInfo_ = nullptr;
};

TEST_F(PayMgrTest, NamesAndUnservedNames) {
  EXPECT_EQ(manager_.FunctionList(), "Payment ;GetPaymentInfo ;GetBatchPayOprRes");
  for (const std::string name : {"payment", "Payment ", "GetAgentInfo", ""}) {
    Call call = Run(manager_, name, "[SDKPAYRQX]\r\nA=1\r\n");
    EXPECT_EQ(call.result, -9) << name;
    EXPECT_EQ(call.error, "Function is not supported by PayMgr Module. FuncName=" + name);
    EXPECT_TRUE(call.reply.empty());
  }
  // An unknown name must not get as far as a legacy body.
  EXPECT_EQ(g_script.calls, 0);
}

TEST_F(PayMgrTest, MissingOrEmptySectionsAreRefusedBeforeAnyCall) {
  // A section that exists but holds no record is reported as missing too. For Payment the summary
  // is checked before the details: the second row has details but an empty summary, and SDKPAYRQX
  // is named.
  ExpectMissingSections(manager_,
                        {{"Payment", "", "SDKPAYRQX"},
                         {"Payment", "[SDKPAYRQX]\r\n[SDKPAYDTX]\r\nA=1\r\n", "SDKPAYRQX"},
                         {"Payment", "[SDKPAYRQX]\r\nA=1\r\n", "SDKPAYDTX"},
                         {"Payment", "[SDKPAYRQX]\r\nA=1\r\n[SDKPAYDTX]\r\n", "SDKPAYDTX"},
                         {"GetPaymentInfo", "[SDKPAYDTX]\r\nA=1\r\n", "SDKPAYQYX"},
                         {"GetBatchPayOprRes", "[SDQPYRSTX]\r\n", "SDQPYRSTX"}});
  EXPECT_EQ(g_script.calls, 0);
}

TEST_F(PayMgrTest, PaymentHandsTheFirstSummaryAndEveryDetailAndReturnsTheResults) {
  g_script.output = "SQRNBR=1 ;REQSTS=FIN\r\nSQRNBR=2 ;REQSTS=AUT\r\n";
  Call call = Run(manager_, "Payment",
                  "[SDKPAYRQX]\r\nBUSCOD=N02030 ;MODALS=pay\r\nBUSCOD=second\r\n"
                  "[SDKPAYDTX]\r\nYURREF=R1\r\nYURREF=R2\r\nYURREF=R3\r\n[OTHER]\r\nX=1\r\n");
  EXPECT_EQ(call.result, 0);
  // Only the first summary record is handed over, as a single line without a line end. The details
  // go over complete, each record closed by a line end, and the section OTHER is not passed on.
  EXPECT_EQ(g_script.argument, "BUSCOD=N02030 ;MODALS=pay");
  EXPECT_EQ(g_script.detail, "YURREF=R1\r\nYURREF=R2\r\nYURREF=R3\r\n");
  EXPECT_EQ(SectionNames(call.reply), "NTQPAYRQZ");
  ASSERT_EQ(call.reply["NTQPAYRQZ"].size(), 2u);
  EXPECT_EQ(call.reply.GetField("NTQPAYRQZ", "REQSTS", 1), "AUT");
}

TEST_F(PayMgrTest, ALegacyRefusalOrAnEmptyResultLeavesTheReplySectionEmpty) {
  g_script.result = -5;
  g_script.message = "calls come too often";
  // Output is scripted along with the failure to prove that it is thrown away: the section must
  // exist but stay empty.
  g_script.output = "SQRNBR=1\r\n";
  Call refused = Run(manager_, "Payment", "[SDKPAYRQX]\r\nA=1\r\n[SDKPAYDTX]\r\nB=1\r\n");
  EXPECT_EQ(refused.result, -5);
  EXPECT_EQ(refused.error, "calls come too often");
  EXPECT_EQ(SectionNames(refused.reply), "NTQPAYRQZ");
  EXPECT_TRUE(refused.reply["NTQPAYRQZ"].empty());

  // Starts from a clean script, so that the -5 and the output above do not reach the next call.
  g_script = LegacyScript{};
  Call empty = Run(manager_, "GetPaymentInfo", "[SDKPAYQYX]\r\nBGNDAT=20200101\r\nX=2\r\n");
  EXPECT_EQ(empty.result, 0);
  EXPECT_EQ(g_script.argument, "BGNDAT=20200101");
  // The information query has no detail argument, and its second record, X=2, is ignored.
  EXPECT_EQ(g_script.detail, "");
  EXPECT_EQ(SectionNames(empty.reply), "NTQPAYQYZ");
  EXPECT_TRUE(empty.reply["NTQPAYQYZ"].empty());
}

TEST_F(PayMgrTest, BatchResultsAreJoinedToTheirPaymentsInPaymentOrder) {
  // Payments and results meet on SQRNBR. Number 9 has no result and is dropped; number 1 belongs
  // to two payments, and both take its result. Number 1 also has two results, of which the first,
  // FIN, counts and the one marked late does not. The result's state replaces the NEW that the
  // payment carried.
  com_.On(kComm, "NTQPYRST")
      .Reply(
          "[NTOPRPAYX]\r\n"
          "SQRNBR=1 ;CRTBBK=75 ;DBTBBK=10 ;STLCHN=F ;REQSTS=NEW ;YURREF=A\r\n"
          "SQRNBR=9 ;YURREF=unmatched\r\n"
          "SQRNBR=2 ;CRTBBK=99 ;YURREF=B\r\n"
          "SQRNBR=1 ;YURREF=C\r\n"
          "[NTOPDPAYX]\r\nSQRNBR=1 ;YURREF=D\r\n"
          "[NTOPRRTNZ]\r\nSQRNBR=2 ;REQSTS= ;ERRTXT=refused\r\n"
          "SQRNBR=1 ;REQSTS=FIN ;RTNFLG=S\r\nSQRNBR=1 ;REQSTS=late\r\n"
          "[NTNTCMSGZ]\r\nM=1\r\n[CLTDALCOD]\r\nDALCOD=N\r\n[EXTRA]\r\nE=1\r\n");
  // The caller's own NTQPYRSTX holds two old records, which must be replaced by the single one
  // from SDQPYRSTX and not added to.
  Call call = Run(manager_, "GetBatchPayOprRes",
                  "[SDQPYRSTX]\r\nBATNBR=7\r\n[NTQPYRSTX]\r\nBATNBR=old\r\nBATNBR=old2\r\n");
  ASSERT_EQ(call.result, 0) << call.error;
  EXPECT_EQ(call.error, "");

  ASSERT_EQ(SentCount(), 1u);
  EXPECT_EQ(SectionNames(Sent(0)), "NTQPYRSTX");
  ASSERT_EQ(Sent(0).GetSectionSize("NTQPYRSTX"), 1);
  EXPECT_EQ(SentField(0, "NTQPYRSTX", "BATNBR"), "7");

  // The payment section that was used, the results, the messages and the continuation section are
  // gone. NTOPDPAYX stays, since the first payment form had records and the second was not needed.
  EXPECT_EQ(SectionNames(call.reply), "EXTRA,NTOPDPAYX,SDQPYRSTZ");
  const QVPropertyVector& joined = call.reply["SDQPYRSTZ"];
  ASSERT_EQ(joined.size(), 3u);
  EXPECT_EQ(joined[0].GetValue("YURREF"), "A");
  EXPECT_EQ(joined[0].GetValue("REQSTS"), "FIN");
  EXPECT_EQ(joined[0].GetValue("RTNFLG"), "S");
  // The readable names are added beside the codes in code page 936, hence the conversion of the
  // expected text. Code 99 of the next payment is unknown and gives an empty name.
  EXPECT_EQ(joined[0].GetValue("C_CRTBBK"), legacy_test::Cp936(u8"深圳"));
  EXPECT_EQ(joined[0].GetValue("C_DBTBBK"), legacy_test::Cp936(u8"广州"));
  EXPECT_EQ(joined[0].GetValue("C_STLCHN"), "Fast");
  EXPECT_EQ(joined[1].GetValue("YURREF"), "B");
  EXPECT_EQ(joined[1].GetValue("C_CRTBBK"), "");
  // The result of payment 2 had an empty state and an error text, which turns into FIN with RTNFLG
  // F before the join.
  EXPECT_EQ(joined[1].GetValue("REQSTS"), "FIN");
  EXPECT_EQ(joined[1].GetValue("RTNFLG"), "F");
  EXPECT_EQ(joined[2].GetValue("YURREF"), "C");
  EXPECT_EQ(joined[2].GetValue("REQSTS"), "FIN");
}

TEST_F(PayMgrTest, BatchResultsFallBackToTheSecondPaymentFormAndKeepEmptyState) {
  com_.On(kComm, "NTQPYRST")
      .Reply(
          "[NTOPRPAYX]\r\n[NTOPDPAYX]\r\nSQRNBR=5 ;YURREF=D\r\nSQRNBR=6\r\n"
          "[NTOPRRTNZ]\r\nSQRNBR=5 ;REQSTS= ;ERRTXT=\r\nSQRNBR=6 ;REQSTS= ;ERRTXT=  \r\n");
  Call call = Run(manager_, "GetBatchPayOprRes", "[SDQPYRSTX]\r\nBATNBR=7\r\n");
  ASSERT_EQ(call.result, 0) << call.error;
  EXPECT_EQ(SectionNames(call.reply), "NTOPRPAYX,SDQPYRSTZ");
  const QVPropertyVector& joined = call.reply["SDQPYRSTZ"];
  ASSERT_EQ(joined.size(), 2u);
  EXPECT_EQ(joined[0].GetValue("YURREF"), "D");
  // An empty state without an error text is not a failure: it stays empty and no RTNFLG is added.
  EXPECT_EQ(joined[0].GetValue("REQSTS"), "");
  EXPECT_FALSE(joined[0].ContainsKey("RTNFLG"));
}

TEST_F(PayMgrTest, BatchResultsWithoutPaymentsOrWithAFailedCall) {
  com_.On(kComm, "NTQPYRST").Reply("[OTHER]\r\nA=1\r\n").Fail("host is down");
  Call none = Run(manager_, "GetBatchPayOprRes", "[SDQPYRSTX]\r\nBATNBR=7\r\n");
  EXPECT_EQ(none.result, 0);
  // With no payments the joined section is still there, empty, and sections the join does not know
  // are left alone.
  EXPECT_EQ(SectionNames(none.reply), "OTHER,SDQPYRSTZ");
  EXPECT_TRUE(none.reply["SDQPYRSTZ"].empty());

  Call failed = Run(manager_, "GetBatchPayOprRes", "[SDQPYRSTX]\r\nBATNBR=7\r\n");
  EXPECT_EQ(failed.result, -1);
  EXPECT_EQ(failed.error, "host is down");
  // After a failed call no joined section is made, so a caller can tell this from a batch without
  // payments.
  EXPECT_FALSE(failed.reply.IsSectionExist("SDQPYRSTZ"));
}

}  // namespace
