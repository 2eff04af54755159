// The pass-through of a request to the host against the QVCom double: the reply narrowed to the
// output interfaces of the transaction code, the failures of the wrappers returned as -1 with
// their text, and the output-interface filter on its own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host_call_fixture.h"
#include "sdk/hostcall/host_call_wrappers.h"
#include "sdk/hostcall/interface_helpers.h"

namespace {

using qvtest::qvcom_entry::kComm;

// Every test starts with both transaction codes defined but with no output rows. The filter
// therefore has nothing to apply until a test calls DefineOutputs itself.
class PassThroughTest : public hostcall_test::HostCallFixture {
 protected:
  PassThroughTest() {
    Define("NTQACINF");
    Define("NTQRYSTY");
  }
};

TEST_F(PassThroughTest, KeepsOnlyTheOutputInterfacesEachPresentEvenWhenEmpty) {
  // The rows name Z before W, yet the expected text below has W first: the printed order of
  // sections does not follow the order of the rows.
  DefineOutputs("NTQACINF", {"NTQACINFZ", "NTQACINFW"});
  com_.On(kComm, "NTQACINF")
      .Reply("[CLTDALCOD]\r\nDALCOD=N\r\n[NTQACINFZ]\r\nBAL=10\r\nBAL=20\r\n[OTHERZ]\r\nX=1\r\n");
  QVIniPlus request;
  request.PutField("NTQACINFX", "ACCNBR", "1", 0);
  QVIniPlus reply;
  // The preset text shows that a successful call clears the error and does not merely leave it
  // alone.
  QVString error = "unchanged";

  EXPECT_EQ(PassThrough("NTQACINF", request, reply, error, true), 0);
  EXPECT_EQ(error, "");
  EXPECT_EQ(reply.ToString(), "[NTQACINFW]\r\n[NTQACINFZ]\r\nBAL=10\r\nBAL=20\r\n");
  ASSERT_EQ(com_.Requests(kComm).size(), 1u);
  EXPECT_EQ(com_.Requests(kComm)[0].text, "[NTQACINFX]\r\nACCNBR=1\r\n");
}

TEST_F(PassThroughTest, AFailureOfTheWrapperIsMinusOneWithItsTextAndAnUnfilteredReply) {
  DefineOutputs("NTQACINF", {"NTQACINFZ"});
  const std::string failure = "QVCM123 the host refused the request";
  // With no transaction code given, this step answers whatever code is sent.
  com_.On(kComm).Always().Fail(failure);
  QVIniPlus request;
  QVIniPlus reply;
  // KEPT is not an output interface, so a filter run after the failure would have dropped it.
  reply.PutField("KEPT", "A", "1", 0);
  QVString error;
  EXPECT_EQ(PassThrough("NTQACINF", request, reply, error, false), -1);
  EXPECT_EQ(error, failure);
  EXPECT_TRUE(reply.IsSectionExist("KEPT"));

  // A field check refusal sends nothing.
  error.clear();
  // The fixture never defines this code, so the call ends before the host. The request count stays
  // at the 1 left by the failed call above.
  EXPECT_EQ(PassThrough("NTUNKNWN", request, reply, error, false), -1);
  EXPECT_EQ(error, "QVCN041");
  EXPECT_EQ(com_.Requests(kComm).size(), 1u);

  // A frequency refusal too.
  SetMinimumInterval(FREQ_QUERY, 2000);
  // Reset drops the permanent failure step and the recorded requests, so the count below starts
  // again from zero.
  com_.Reset();
  com_.On(kComm, "NTQACINF").Always().Reply("[NTQACINFZ]\r\nBAL=1\r\n");
  EXPECT_EQ(PassThrough("NTQACINF", request, reply, error, true), 0);
  // This call follows at once, within the interval of 2000, and is refused. Only the first of the
  // two calls reaches the host.
  EXPECT_EQ(PassThrough("NTQACINF", request, reply, error, true), -1);
  EXPECT_EQ(error, hostcall_test::kSdk0026Text);
  EXPECT_EQ(com_.Requests(kComm).size(), 1u);
}

TEST_F(PassThroughTest, AFailedOutputLookUpKeepsTheReplyAsTheHostSentIt) {
  // The order matters: the failing mark stays set once made, so the case without rows has to run
  // first.
  for (const bool failing : {false, true}) {
    SCOPED_TRACE(failing ? "look-up fails" : "no rows");
    if (failing) definitions_.failing["NTQACINF/O"] = true;
    com_.Reset();
    com_.On(kComm, "NTQACINF").Reply("[NTQACINFZ]\r\nBAL=1\r\n[OTHERZ]\r\nX=1\r\n");
    QVIniPlus request;
    QVIniPlus reply;
    QVString error;
    // The caller is not told of the missing filter: the result is still 0 and the error empty, and
    // OTHERZ stays in the reply.
    EXPECT_EQ(PassThrough("NTQACINF", request, reply, error, false), 0);
    EXPECT_EQ(error, "");
    EXPECT_EQ(reply.ToString(), "[NTQACINFZ]\r\nBAL=1\r\n[OTHERZ]\r\nX=1\r\n");
  }
}

TEST_F(PassThroughTest, ThePagedFormCollectsEveryPageThenFilters) {
  // The paging section NTQRYSTYY is not listed, so it is missing from the final reply although its
  // CONKEY drives the next request. K1 from page one goes out in the second request, and the empty
  // key of page two ends the loop.
  DefineOutputs("NTQRYSTY", {"NTQRYSTYZ"});
  com_.On(kComm, "NTQRYSTY")
      .Reply("[NTQRYSTYZ]\r\nN=1\r\n[NTQRYSTYY]\r\nCONKEY=K1\r\n")
      .Reply("[NTQRYSTYZ]\r\nN=2\r\n[NTQRYSTYY]\r\nCONKEY=\r\n");
  QVIniPlus request;
  request.PutField("NTQRYSTYX", "ACCNBR", "7", 0);
  QVIniPlus reply;
  QVString error = "unchanged";

  EXPECT_EQ(PassThroughPaged("NTQRYSTY", request, reply, error, "NTQRYSTYY", "CONKEY", false), 0);
  EXPECT_EQ(error, "");
  EXPECT_EQ(reply.ToString(), "[NTQRYSTYZ]\r\nN=1\r\nN=2\r\n");
  std::vector<std::string> sent;
  for (const auto& r : com_.Requests(kComm)) sent.push_back(r.text);
  // No second key field is sent.
  EXPECT_EQ(sent, (std::vector<std::string>{
                      "[NTQRYSTYX]\r\nACCNBR=7\r\n[NTQRYSTYY]\r\nCONKEY=\r\n",
                      "[NTQRYSTYX]\r\nACCNBR=7\r\n[NTQRYSTYY]\r\nCONKEY=K1\r\n",
                  }));

  com_.Reset();
  com_.On(kComm).Always().Fail("QVCM999 down");
  QVIniPlus failedReply;
  EXPECT_EQ(PassThroughPaged("NTQRYSTY", request, failedReply, error, "NTQRYSTYY", "CONKEY", false),
            -1);
  EXPECT_EQ(error, "QVCM999 down");
}

TEST_F(PassThroughTest, TheFilterFollowsTheRowsInOrderAndRepeatsARepeatedSection) {
  // B is listed twice, so its two records are appended twice and become four. C is not listed and
  // disappears, while MISSING is added empty.
  DefineOutputs("NTQACINF", {"B", "A", "B", "MISSING"});
  QVIniPlus reply;
  reply.Parse("[A]\r\nX=1\r\n[B]\r\nY=1\r\nY=2\r\n[C]\r\nZ=1\r\n");
  EXPECT_TRUE(FilterOutputInterfaces("NTQACINF", reply));
  EXPECT_EQ(reply.ToString(), "[A]\r\nX=1\r\n[B]\r\nY=1\r\nY=2\r\nY=1\r\nY=2\r\n[MISSING]\r\n");
}

TEST_F(PassThroughTest, TheFilterLeavesTheReplyWithoutOutputRows) {
  QVIniPlus reply;
  reply.Parse("[A]\r\nX=1\r\n");
  EXPECT_FALSE(FilterOutputInterfaces("NTQACINF", reply));
  EXPECT_FALSE(FilterOutputInterfaces("", reply));
  // Rows are defined only now, together with the failing mark. The false result below thus comes
  // from the failed look-up and not from a lack of rows.
  definitions_.failing["NTQACINF/O"] = true;
  DefineOutputs("NTQACINF", {"B"});
  EXPECT_FALSE(FilterOutputInterfaces("NTQACINF", reply));
  EXPECT_EQ(reply.ToString(), "[A]\r\nX=1\r\n");
}

}  // namespace
