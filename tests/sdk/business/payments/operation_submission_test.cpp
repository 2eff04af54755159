// The shared submission procedure on the roads its payments instances do not take: one exchange
// without continuation, and record 0 made from nothing when the operation section holds none.
#include "sdk/business/payments/operation_submission.h"

#include "payments_fixture.h"

namespace {

using payments_test::kComm;

// Calls RunOperationSubmission directly with a hand-made description, instead of going through a
// manager. The description names the sections, the steps that complete record 0 and the result
// section, and the host double shows what was sent.
class OperationSubmissionTest : public payments_test::PaymentsFixture {
 protected:
  OperationSubmissionTest() {
    AuthoriseMode("N10011", "01011", "pool");
    Define("NTDAYBRW");
  }

  static OperationSubmission SingleExchange() {
    OperationSubmission submission;
    submission.sections = "NTOPRMODX; NTDAYBRWX";
    submission.operationSection = "NTDAYBRWX";
    submission.businessCode = "N10011";
    // The steps act on record 0 of the operation section, so they alone produce all the fields
    // checked below.
    submission.recordSteps = {FixedFieldStep("TRSCOD", "DBRW"),
                              ExecutionTimeDefaultsStep(EmptyTest::kTrimmed)};
    submission.singleExchange = true;
    submission.resultSection = "NTOPRRTNZ";
    return submission;
  }
};

TEST_F(OperationSubmissionTest, OneExchangeWithoutContinuationAndARecordFromNothing) {
  // DALCOD=Y comes back, yet one request must remain the total, because singleExchange is set.
  com_.On(kComm, "NTDAYBRW").Reply("[CLTDALCOD]\r\nDALCOD=Y\r\n[OTHER]\r\nA=1\r\n");
  QVIniPlus request;
  request.PutField("NTOPRMODX", "MODALS", "pool", 0);
  // Indexing creates the section without any record, so it is present but record 0 does not exist
  // yet.
  request["NTDAYBRWX"];
  QVIniPlus reply;
  QVString error;
  ASSERT_EQ(RunOperationSubmission(SingleExchange(), "NTDAYBRW", request, reply, error), 0)
      << error;
  ASSERT_EQ(SentCount(), 1u);
  EXPECT_EQ(Sent(0).GetProperty("NTDAYBRWX", 0).ToString(" ;", false, true),
            "EPTDAT=" + legacy::ServerDate() + " ;EPTTIM=000000 ;TRSCOD=DBRW");
  // The mode number is written into the caller's own request.
  EXPECT_EQ(request.GetField("NTOPRMODX", "BUSMOD", 0), "01011");
  // The reply had no NTOPRRTNZ, so an empty one is added.
  EXPECT_TRUE(reply.IsSectionExist("NTOPRRTNZ"));
  EXPECT_TRUE(reply["NTOPRRTNZ"].empty());
}

}  // namespace
