// The packet forms of ListAccount, GetAccInfo and GetTransInfo, and GetTransInfoEX with its
// merge of transactions and supplements.
#include <gtest/gtest.h>

#include <string>

#include "accounts_fixture.h"
#include "sdk/hostcall/call_frequency.h"

namespace {

using accounts_test::AccountsFixture;
using accounts_test::kComm;
using accounts_test::Packet;

// Sends packets through the manager's Execute while com_ plays the bank: replies are scripted per
// transaction code and used up in order. The tests then look at three things, the result with its
// error text, the response sections, and the requests that really went out.
class AccountQueriesTest : public AccountsFixture {};

TEST_F(AccountQueriesTest, AnInputSectionWithoutRecordsIsMissing) {
  struct Case {
    std::string name;
    std::string section;
  };
  // Each function is paired with the input section it requires.
  for (const Case& c : {Case{"ListAccount", "SDKACLSTX"}, Case{"GetAccInfo", "SDKACINFX"},
                        Case{"GetTransInfo", "SDKTSINFX"}, Case{"GetTransInfoEX", "SDKRBPTRSX"},
                        Case{"SDKNTQABINF", "NTQABINFY"}, Case{"GetBbkInfo", "NTACCBBKY"}}) {
    // A packet without the section and one with only its heading count as the same mistake and
    // both give -3.
    for (const std::string& text : {std::string(), "[" + c.section + "]\r\n"}) {
      QVString error;
      EXPECT_EQ(manager_.Execute(c.name, Packet(text), response_, error), -3) << c.name;
      EXPECT_EQ(error, "there is a lack of interface " + c.section + "!");
    }
  }
  // None of the 12 calls reached the bank, so the input is checked first.
  EXPECT_TRUE(com_.Requests(kComm).empty());
}

TEST_F(AccountQueriesTest, ListAccountHandsOnlyTheFirstRecordToTheLegacyFunction) {
  com_.On(kComm, "NTQACLST").Reply("[NTQACLSTZ]\r\nACCNBR=755001 ;BBKNBR=75 ;CCYNBR=10\r\n");
  // The first record has a blank BUSCOD and only the second names a business. One exchange and a
  // result of 0 show that the second record is not used.
  const QVIniPlus request = Packet("[SDKACLSTX]\r\nBUSCOD= \r\nBUSCOD=N02030 ;BUSMOD=00003\r\n");
  EXPECT_EQ(manager_.Execute("ListAccount", request, response_, error_), 0) << error_;
  EXPECT_EQ(SentCodes(), (std::vector<std::string>{"NTQACLST"}));
  ASSERT_EQ(response_.GetSectionSize("NTQACLSTZ"), 1);
  EXPECT_EQ(response_.GetField("NTQACLSTZ", "ACCNBR", 0), "755001");
}

TEST_F(AccountQueriesTest, AnEmptyOrFailedListLeavesNoOutputSection) {
  // Two answers for two rounds: round 0 gets a list without records, round 1 a failed exchange.
  com_.On(kComm, "NTQACLST").Reply("[NTQACLSTZ]\r\n").Fail("QVCM123 no channel");
  for (int i = 0; i < 2; ++i) {
    QVIniPlus response;
    QVString error;
    const int result =
        manager_.Execute("ListAccount", Packet("[SDKACLSTX]\r\nBUSCOD=\r\n"), response, error);
    // The section must be absent in both rounds, even though the first one succeeds with 0.
    EXPECT_FALSE(response.IsSectionExist("NTQACLSTZ"));
    if (i == 0) EXPECT_EQ(result, 0);
    if (i == 1) EXPECT_NE(result, 0);
  }
}

TEST_F(AccountQueriesTest, OneAccountIsAnsweredInPlaceAlsoWhenTheBankFails) {
  com_.On(kComm, "NTQACINF").Fail("QVCM500 unknown account");
  const QVIniPlus request = Packet("[SDKACINFX]\r\nACCNBR=755009 ;BBKNBR=75\r\n");
  EXPECT_NE(manager_.Execute("GetAccInfo", request, response_, error_), 0);
  EXPECT_NE(error_.find("QVCM500"), std::string::npos) << error_;
  // The bank sent no record, so these values come from the request: the caller can still tell
  // which account failed.
  EXPECT_EQ(response_.GetField("NTQACINFZ", "ACCNBR", 0), "755009");
  EXPECT_EQ(response_.GetField("NTQACINFZ", "BBKNBR", 0), "75");
}

TEST_F(AccountQueriesTest, SeveralAccountsAreQueriedAsABatchUnderOneFrequencyCheck) {
  com_.On(kComm, "NTQACINF")
      .Reply(
          "[NTQACINFZ]\r\nACCNBR=755001 ;BBKNBR=75\r\nACCNBR=755002 ;BBKNBR=75\r\n"
          "ACCNBR=755003 ;BBKNBR=75\r\n");
  const QVIniPlus request = Packet(
      "[SDKACINFX]\r\nACCNBR=755001 ;BBKNBR=75\r\nACCNBR=755002 ;BBKNBR=75\r\n"
      "ACCNBR=755003 ;BBKNBR=75\r\n");
  // With an interval of 1000 in force, a check per account would refuse the second of the three.
  // All three pass because the batch is checked once.
  SetMinimumInterval(FREQ_QUERY, 1000);
  EXPECT_EQ(manager_.Execute("GetAccInfo", request, response_, error_), 0) << error_;
  EXPECT_EQ(SentCodes(), (std::vector<std::string>{"NTQACINF"}));
  EXPECT_EQ(response_.GetSectionSize("NTQACINFZ"), 3);
  // The batch was stamped once: the next batch comes too soon.
  QVIniPlus again;
  // -5 is the answer to a query that comes too soon, and the count below stays at 1 because it is
  // given before anything is sent.
  EXPECT_EQ(manager_.Execute("GetAccInfo", request, again, error_), -5);
  EXPECT_EQ(SentCodes().size(), 1u);
}

TEST_F(AccountQueriesTest, ABatchWithARejectedAccountFailsBeforeTheHost) {
  // The first account is good and the second, "7", is not. The whole batch is refused, so not even
  // the good account is sent.
  const QVIniPlus request =
      Packet("[SDKACINFX]\r\nACCNBR=755001 ;BBKNBR=75\r\nACCNBR=7 ;BBKNBR=75\r\n");
  EXPECT_EQ(manager_.Execute("GetAccInfo", request, response_, error_), -9);
  EXPECT_EQ(error_, "QVCO008");
  EXPECT_TRUE(com_.Requests(kComm).empty());
}

class TransactionsWithSupplementsTest : public AccountsFixture {};

TEST_F(TransactionsWithSupplementsTest, TransactionsOverrideTheirSupplementsByPosition) {
  // The second transaction leaves NAREXT and YURREF blank on purpose, so that its supplement has
  // to fill them.
  com_.On(kComm, "NTRBPTRS")
      .Reply(
          "[NTRBPTRSZ1]\r\nCTNNUM=2\r\n[NTQACTRSZ2]\r\n"
          "ETYDAT=20240102 ;REFNBR=R1 ;NAREXT=N1 ;YURREF=Y1 ;TRSAMT=5\r\n"
          "ETYDAT=20240103 ;REFNBR=R2 ;NAREXT= ;YURREF= ;TRSAMT=6\r\n"
          "[NTQTSBSIZ2]\r\nX=1\r\nX=2\r\n");
  com_.On(kComm, "NTQTSBSI")
      .Reply(
          "[NTQTSBSIZ1]\r\nETYDAT=20240102 ;BBKNBR=75 ;NAREXT=S1 ;CHKNBR=C1\r\n"
          "ETYDAT=20240103 ;BBKNBR=75 ;NAREXT=S2 ;CHKNBR=C2\r\n");
  // BBKNBR is blank and only the city name is given; the request to the bank must carry the 75
  // that belongs to it.
  const QVIniPlus request =
      Packet("[SDKRBPTRSX]\r\nACCNBR=755001 ;BBKNBR= ;C_BBKNBR=" + accounts_test::Cp936(u8"深圳") +
             " ;TRSDAT=20240102 ;TRSSEQ=1 ;APDFLG=N\r\n");
  EXPECT_EQ(manager_.Execute("GetTransInfoEX", request, response_, error_), 0) << error_;

  // The caller asked for N, yet both exchanges go out with Y.
  EXPECT_EQ(Sent(0).GetField("NTRBPTRSX1", "APDFLG", 0), "Y");
  EXPECT_EQ(Sent(0).GetField("NTRBPTRSX1", "BBKNBR", 0), "75");
  // The supplement request has one record per transaction in the same order, which is what makes
  // merging by position possible.
  EXPECT_EQ(Sent(1).GetField("NTQTSBSIX", "REFNBR", 1), "R2");
  EXPECT_EQ(Sent(1).GetField("NTQTSBSIX", "APDFLG", 0), "Y");
  ASSERT_EQ(response_.GetSectionSize("NTQTSINFZ"), 2);
  // Record 0 has its own NAREXT, so N1 wins over the supplement's S1. Record 1 has none and takes
  // S2.
  EXPECT_EQ(response_.GetField("NTQTSINFZ", "NAREXT", 0), "N1");
  EXPECT_EQ(response_.GetField("NTQTSINFZ", "NAREXT", 1), "S2");
  EXPECT_EQ(response_.GetField("NTQTSINFZ", "YURREF", 0), "Y1");
  // A blank YURREF is filled from the supplement's CHKNBR, a field of another name: C2.
  EXPECT_EQ(response_.GetField("NTQTSINFZ", "YURREF", 1), "C2");
  EXPECT_EQ(response_.GetField("NTRBPTRSZ1", "CTNNUM", 0), "2");
}

TEST_F(TransactionsWithSupplementsTest, AFailedSupplementQueryStillAnswersTheSummary) {
  com_.On(kComm, "NTRBPTRS")
      .Reply("[NTRBPTRSZ1]\r\nCTNNUM=1\r\n[NTQACTRSZ2]\r\nETYDAT=20240102 ;REFNBR=R1\r\n");
  com_.On(kComm, "NTQTSBSI").Fail("QVCM123 no channel");
  const QVIniPlus request =
      Packet("[SDKRBPTRSX]\r\nACCNBR=755001 ;BBKNBR=75 ;TRSDAT=20240102 ;TRSSEQ=1\r\n");
  // Set before the first call, so that a stamp left by the failure would block the second one.
  SetMinimumInterval(FREQ_QUERY, 1000);
  EXPECT_EQ(manager_.Execute("GetTransInfoEX", request, response_, error_), -9);
  EXPECT_EQ(error_, "QVCM123 no channel");
  // The summary of the first exchange stays in the response although the call returns -9; only the
  // merged section is missing.
  EXPECT_EQ(response_.GetField("NTRBPTRSZ1", "CTNNUM", 0), "1");
  EXPECT_FALSE(response_.IsSectionExist("NTQTSINFZ"));
  // Not stamped after the failure: the next query may go at once.
  com_.On(kComm, "NTRBPTRS").Reply("[NTRBPTRSZ1]\r\nCTNNUM=0\r\n");
  QVIniPlus again;
  // Had the failed call been stamped, this one would come too soon and return -5 like the second
  // batch above.
  EXPECT_EQ(manager_.Execute("GetTransInfoEX", request, again, error_), 0) << error_;
}

}  // namespace
