// The automatic transfer query: the open ends of the amount range, the date and amount checks in
// their order, the exact comparison of the amounts and the paging.
#include <gtest/gtest.h>

#include <string>

#include "bank_bill_fixture.h"

namespace {

using bank_bill_test::kComm;

// Runs SDKNTATOTRS against scripted NTATOTRS replies and checks both the request sent and the
// merged reply. The constructor's standing reply has an empty CTNKEY, which ends the paging after
// one exchange; tests that count exchanges or need several pages call Reset and script their own.
class AutoTransfersTest : public bank_bill_test::BankBillFixture {
 protected:
  AutoTransfersTest() { com_.On(kComm, "NTATOTRS").Always().Reply("[NTATOTRSY]\r\nCTNKEY=\r\n"); }
};

TEST_F(AutoTransfersTest, OpenAmountsAreFilledAndTheRangeIsSent) {
  EXPECT_EQ(Run("SDKNTATOTRS", "[NTATOTRSY]\r\nBGNDAT=20200101 ;ENDDAT=20200409 ;X=1\r\n"), 0)
      << error_;
  // The missing bounds become 0.00 and 9999999999999.99, an empty CTNKEY is added, and the unknown
  // field X passes through.
  EXPECT_EQ(com_.Requests(kComm)[0].text,
            "[NTATOTRSY]\r\nBGNDAT=20200101 ;CTNKEY= ;ENDDAT=20200409 ;MAXAMT=9999999999999.99 ;"
            "MINAMT=0.00 ;X=1\r\n");
}

TEST_F(AutoTransfersTest, ChecksDatesThenAmountsThenTheirOrder) {
  struct Case {
    const char* record;
    const char* error;  // empty: sent; otherwise the start of the error text
  };
  // Counting both ends, 20200101 to 20200409 is 31 + 29 + 31 + 9 = 100 days and passes; one day
  // more gives QVCO018. Thirteen integer digits are accepted and fourteen refused. The record with
  // no begin date and MINAMT=x reports the date, so dates are judged before amounts.
  const Case cases[] = {
      {"BGNDAT=20200101 ;ENDDAT=20200101", ""},
      {"BGNDAT=20200101 ;ENDDAT=20200409 ;MINAMT=100.00 ;MAXAMT=100", ""},
      {"BGNDAT=20200101 ;ENDDAT=20200409 ;MINAMT=-5", ""},
      {"BGNDAT=20200101 ;ENDDAT=20200409 ;MINAMT=100.01 ;MAXAMT=100", "SDKBP05"},
      {"BGNDAT=20200101 ;ENDDAT=20200409 ;MINAMT=-1 ;MAXAMT=-2", "SDKBP05"},
      {"BGNDAT=20200101 ;ENDDAT=20200409 ;MINAMT=+9999999999999.99", ""},
      {"BGNDAT=20200101 ;ENDDAT=20200410", "QVCO018  ;100"},
      {"BGNDAT=20200102 ;ENDDAT=20200101", "QVCO017"},
      {"ENDDAT=20200101 ;MINAMT=x", "QVCO015  ;"},
      {"BGNDAT=20200101 ;ENDDAT=20200109 ;MINAMT=1.234", "QVCO009"},
      {"BGNDAT=20200101 ;ENDDAT=20200109 ;MAXAMT=12345678901234", "QVCO009"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record);
    // Reset clears the requests of the previous case, so the count below is 0 or 1 for this case
    // alone.
    com_.Reset();
    com_.On(kComm, "NTATOTRS").Reply("[NTATOTRSY]\r\nCTNKEY=\r\n");
    const bool sent = std::string(c.error).empty();
    EXPECT_EQ(Run("SDKNTATOTRS", std::string("[NTATOTRSY]\r\n") + c.record + "\r\n"),
              sent ? 0 : -3);
    // Only the start is compared because some texts carry arguments after the id; for an accepted
    // case the return code and the count decide.
    EXPECT_EQ(error_.substr(0, std::string(c.error).size()), c.error) << error_;
    EXPECT_EQ(SentCount(), sent ? 1u : 0u);
  }
  EXPECT_EQ(Run("SDKNTATOTRS", "[X]\r\nA=1\r\n"), -3);
  EXPECT_EQ(error_, "there is a lack of interface NTATOTRSY!");
}

TEST_F(AutoTransfersTest, PagesUntilTheKeyComesBackEmpty) {
  com_.Reset();
  DefineOutputs("NTATOTRS", {"NTATOTRSZ"});
  com_.On(kComm, "NTATOTRS")
      .Reply("[NTATOTRSZ]\r\nN=1\r\n[NTATOTRSY]\r\nCTNKEY=K1\r\n")
      .Reply("[NTATOTRSZ]\r\nN=2\r\n[NTATOTRSY]\r\nCTNKEY=K2\r\n")
      .Reply("[NTATOTRSZ]\r\nN=3\r\n[NTATOTRSY]\r\nCTNKEY=\r\n");
  // The caller's CTNKEY=X must not reach the host: the first page is asked for with an empty key,
  // and the later ones with the key of the reply before, K1 and then K2.
  EXPECT_EQ(Run("SDKNTATOTRS", "[NTATOTRSY]\r\nBGNDAT=20200101 ;CTNKEY=X ;ENDDAT=20200101\r\n"), 0);
  EXPECT_EQ(reply_.ToString(), "[NTATOTRSZ]\r\nN=1\r\nN=2\r\nN=3\r\n");
  ASSERT_EQ(SentCount(), 3u);
  EXPECT_EQ(Sent(0).GetField("NTATOTRSY", "CTNKEY", 0), "");
  EXPECT_EQ(Sent(2).GetField("NTATOTRSY", "CTNKEY", 0), "K2");
}

}  // namespace
