// SDKNTCASTRS against the QVCom double, on a server day of 1 March 2024: the choice of NTCASTDT,
// NTCASTRS or both by the period, the end date of the earlier part, the joined records with
// their available amounts, and what a failure leaves in the response. Also the date helpers the
// split stands on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cash_pool_fixture.h"
#include "sdk/business/cash_pool/cash_pool_dates.h"
#include "sdk/business/cash_pool/cash_pool_mgr.h"

namespace {

using cash_pool_test::kComm;
using cash_pool_test::Outcome;

// Each test scripts replies on com_ by transaction code, runs one query through manager_ and then
// reads two sides: the exchanges the double recorded, in order, and the Outcome with its result,
// error text and response. The server day decides which transactions a period needs, so the dates
// in the tests only make sense relative to 20240301.
class CashPoolTransactionsTest : public cash_pool_test::CashPoolFixture {
 protected:
  // The period travels in record 0 of NTTRXSTRY. The response argument stands for what the
  // caller's packet held before the call, so a test can tell an emptied response from one left
  // alone.
  Outcome Query(const std::string& begin, const std::string& end,
                const QVIniPlus& response = QVIniPlus()) {
    QVIniPlus request;
    request.PutField("NTTRXSTRY", "BEGDAT", begin, 0);
    request.PutField("NTTRXSTRY", "ENDDAT", end, 0);
    return Run(manager_, "SDKNTCASTRS", request, response);
  }

  // The period of the i-th exchange.
  std::string SentPeriod(size_t i) const {
    const QVIniPlus sent = Sent(i);
    return sent.GetField("NTTRXSTRY", "BEGDAT", 0) + "-" + sent.GetField("NTTRXSTRY", "ENDDAT", 0);
  }

  CashPoolMgr manager_;
};

TEST_F(CashPoolTransactionsTest, ThePeriodChoosesTheTransactionsAndTheEarlierPartEndsYesterday) {
  struct Case {
    std::string begin;
    std::string end;
    std::vector<std::string> codes;
    std::vector<std::string> periods;
  };
  // A period that begins on or after the server day needs NTCASTDT alone, and one that ends before
  // it needs NTCASTRS alone. When it begins earlier and ends on or after that day, both are sent:
  // NTCASTDT with the caller's whole period, then NTCASTRS cut off at the day before. So
  // 20240201-20240320 goes out unchanged first and then as 20240201-20240229.
  const Case cases[] = {
      {"20240301", "20240301", {"NTCASTDT"}, {"20240301-20240301"}},
      {"20240305", "20240310", {"NTCASTDT"}, {"20240305-20240310"}},
      {"20240229",
       "20240301",
       {"NTCASTDT", "NTCASTRS"},
       {"20240229-20240301", "20240229-20240229"}},
      {"20240201",
       "20240320",
       {"NTCASTDT", "NTCASTRS"},
       {"20240201-20240320", "20240201-20240229"}},
      {"20240201", "20240229", {"NTCASTRS"}, {"20240201-20240229"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.begin + "-" + c.end);
    // Without the reset, the exchanges of the previous case would still be recorded and
    // SentPeriod(0) would read the wrong one.
    com_.Reset();
    com_.On(kComm).Always().Reply("");
    const Outcome outcome = Query(c.begin, c.end);
    ASSERT_EQ(outcome.result, 0) << outcome.error;
    EXPECT_EQ(SentCodes(), c.codes);
    std::vector<std::string> periods;
    for (size_t i = 0; i < c.codes.size(); ++i) periods.push_back(SentPeriod(i));
    EXPECT_EQ(periods, c.periods);
  }
}

TEST_F(CashPoolTransactionsTest, BothPartsAreJoinedInOrderWithTheirAvailableAmounts) {
  // A filled CTNKEY in the first reply makes the manager ask NTCASTDT for another page. The second
  // reply has no NTTRXSTRY, which ends the paging of this part.
  com_.On(kComm, "NTCASTDT")
      .Reply(
          "[NTTRXSTRY]\r\nCTNKEY=K1 ;RSV100=R1\r\n"
          "[NTTRXSTRZ]\r\nN=1 ;ONLBAL=1000.5 ;ONLLMT=200 ;AVLAMT=9\r\n")
      .Reply("[CLTDALCOD]\r\nDALCOD=N\r\n[NTTRXSTRZ]\r\nN=2 ;ONLBAL=x ;ONLLMT=3\r\n");
  // A blank CTNKEY also ends the paging, so NTCASTRS is asked once.
  com_.On(kComm, "NTCASTRS")
      .Reply("[NTTRXSTRY]\r\nCTNKEY= \r\n[NTTRXSTRZ]\r\nN=3 ;ONLBAL=-50.25\r\n[OTHERZ]\r\nA=1\r\n");

  const Outcome outcome = Query("20240220", "20240310");

  ASSERT_EQ(outcome.result, 0) << outcome.error;
  EXPECT_EQ(SentCodes(), (std::vector<std::string>{"NTCASTDT", "NTCASTDT", "NTCASTRS"}));
  // The earlier part starts its own paging with empty keys.
  EXPECT_EQ(Sent(2).GetField("NTTRXSTRY", "CTNKEY", 0), "");
  EXPECT_EQ(Sent(2).GetField("NTTRXSTRY", "RSV100", 0), "");
  // AVLAMT is ONLBAL plus ONLLMT with two decimals, and replaces what the host sent: 1000.5 + 200
  // gives 1200.50 in place of 9. An unreadable or absent amount counts as zero, so x + 3 gives
  // 3.00 and -50.25 stays -50.25. The paging sections NTTRXSTRY and CLTDALCOD do not reach the
  // caller, while OTHERZ passes through.
  EXPECT_EQ(outcome.response.ToString(),
            "[NTTRXSTRZ]\r\n"
            "AVLAMT=1200.50 ;N=1 ;ONLBAL=1000.5 ;ONLLMT=200\r\n"
            "AVLAMT=3.00 ;N=2 ;ONLBAL=x ;ONLLMT=3\r\n"
            "AVLAMT=-50.25 ;N=3 ;ONLBAL=-50.25\r\n"
            "[OTHERZ]\r\nA=1\r\n");
}

TEST_F(CashPoolTransactionsTest, AReplyWithoutRecordsGetsNoAmount) {
  // The reply holds nothing but a continuation section. Filling in the amounts must not create an
  // NTTRXSTRZ record just to hold AVLAMT.
  com_.On(kComm).Always().Reply("[CLTDALCOD]\r\nDALCOD=N\r\n");
  const Outcome outcome = Query("20240201", "20240202");
  EXPECT_EQ(outcome.result, 0);
  EXPECT_EQ(outcome.response.ToString(), "");
}

TEST_F(CashPoolTransactionsTest, AFailureEmptiesTheResponseExceptWhenTheCurrentPartOfASplitFails) {
  const QVIniPlus callers = Packet("[KEPT]\r\nA=1\r\n");
  // One part only: the response is emptied.
  com_.On(kComm, "NTCASTRS").Fail("QVCM123 refused");
  // The period ends before the server day, so NTCASTRS is the whole query and its failure clears
  // the caller's KEPT section.
  Outcome outcome = Query("20240201", "20240202", callers);
  EXPECT_EQ(outcome.result, -1);
  EXPECT_EQ(outcome.error, "QVCM123 refused");
  EXPECT_EQ(outcome.response.ToString(), "");

  // The current part of a split fails: nothing more is asked and the response stays.
  com_.Reset();
  com_.On(kComm, "NTCASTDT").Fail("QVCM124 refused");
  // This period spans the server day, so NTCASTDT goes first. Its failure returns before NTCASTRS
  // is asked and before the response is touched.
  outcome = Query("20240220", "20240310", callers);
  EXPECT_EQ(outcome.result, -1);
  EXPECT_EQ(outcome.error, "QVCM124 refused");
  EXPECT_EQ(SentCodes(), std::vector<std::string>{"NTCASTDT"});
  EXPECT_EQ(outcome.response.ToString(), callers.ToString());
}

TEST_F(CashPoolTransactionsTest, AFrequencyRefusalOfTheEarlierPartEmptiesTheResponse) {
  // The interval makes the second query of the split come too soon after the first. The refusal
  // happens before the exchange, which is why the double records NTCASTDT alone.
  SetMinimumInterval(FREQ_QUERY, 2000);
  com_.On(kComm, "NTCASTDT").Reply("[NTTRXSTRZ]\r\nN=1\r\n");
  const Outcome outcome = Query("20240220", "20240310");
  EXPECT_EQ(outcome.result, -1);
  EXPECT_EQ(outcome.error, hostcall_test::kSdk0026Text);
  // The record N=1 had already arrived from the current part, yet it is not handed out: a split
  // gives both parts or nothing.
  EXPECT_EQ(outcome.response.ToString(), "");
  EXPECT_EQ(SentCodes(), std::vector<std::string>{"NTCASTDT"});
}

TEST(CashPoolDatesTest, ComparisonsReadTheTextsAndRefuseNothing) {
  const TDateTime day = DateStrToDateTime("20240301");
  EXPECT_EQ(CompareDateValue("20240301", day), 0);
  EXPECT_EQ(CompareDateValue("20240302", day), 1);
  EXPECT_EQ(CompareDateValue("20240229", day), -1);
  // A text that is too short, or names a day that does not exist such as 30 February, compares as
  // 0. A caller therefore cannot tell an equal date from an unreadable one by this result.
  EXPECT_EQ(CompareDateValue("2024", day), 0);
  EXPECT_EQ(CompareDateValue("20240230", day), 0);

  // Both ends belong to the period. Here 1 means between and 0 means not between, unlike
  // CompareDateValue, where 0 stands for equality.
  EXPECT_EQ(IsDateBetween("20240301", "20240301", day), 1);
  EXPECT_EQ(IsDateBetween("20240201", "20240229", day), 0);
  EXPECT_EQ(IsDateBetween("20240302", "20240310", day), 0);
  // An unreadable end gives "not between", although the begin lies before the day.
  EXPECT_EQ(IsDateBetween("20240201", "bad", day), 0);

  // The four dates cover a leap February, an ordinary one, the step into the previous year, and
  // 2100, which is divisible by 100 but not by 400 and so has no 29 February.
  EXPECT_EQ(DayBefore("20240301"), "20240229");
  EXPECT_EQ(DayBefore("20230301"), "20230228");
  EXPECT_EQ(DayBefore("20240101"), "20231231");
  EXPECT_EQ(DayBefore("21000301"), "21000228");
}

}  // namespace
