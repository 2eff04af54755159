// The intraday business of CashPoolForeign against the QVCom double: borrowing and repayment
// with their business mode, fixed fields, time defaults, single exchange and marked results; and
// the intraday trade list with its filter defaults, checks in order and transaction codes.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "cash_pool_fixture.h"
#include "sdk/business/cash_pool/cash_pool_foreign.h"

namespace {

using cash_pool_test::kComm;
using cash_pool_test::kToday;
using cash_pool_test::Outcome;

using Fields = std::vector<std::pair<std::string, std::string>>;

// Submits intraday borrowing (SDKNTDAYBRW) and repayment (SDKNTPYOOPR), and runs the intraday
// trade list (SDKNTUDYTRD), checking what reaches the host and what comes back. A submission has
// two sections: NTOPRMODX with the business mode, and one with the records, whose name depends on
// the function. The trade list takes a filter record in NTUDYTRDX instead, which TradeListTest
// builds. The date default is compared with kToday, the day to which the fixture sets the server
// clock.
class IntradayTest : public cash_pool_test::CashPoolFixture {
 protected:
  // Field values are set one by one so that blanks at their ends stay.
  static QVIniPlus Request(const std::string& section, const Fields& mode, const Fields& record) {
    QVIniPlus request;
    for (const auto& [name, value] : mode) request.PutField("NTOPRMODX", name, value, 0);
    // Creates the section even for an empty record, so that such a request passes the section
    // check.
    request[section];
    for (const auto& [name, value] : record) request.PutField(section, name, value, 0);
    return request;
  }

  CashPoolForeign manager_;
};

TEST_F(IntradayTest, BorrowingAndRepaymentCompleteRecordZeroAndSendItOnce) {
  struct Case {
    std::string function;
    std::string section;
    std::string transactionCode;
  };
  const Case cases[] = {{"SDKNTDAYBRW", "NTDAYBRWX", "DBRW"}, {"SDKNTPYOOPR", "NTPYOOPRX", "DPYO"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.function);
    com_.Reset();
    // The three result records cover an empty status with an error text, a filled status with a
    // text, and an empty status without one. DALCOD=Y comes with every reply, so a followed
    // continuation would add a second entry to SentCodes.
    com_.On(kComm, c.function.substr(3))
        .Always()
        .Reply(
            "[CLTDALCOD]\r\nDALCOD=Y\r\n[NTOPRRTNZ]\r\nREQSTS= ;ERRTXT=X\r\n"
            "REQSTS=AUT ;ERRTXT=Y\r\nREQSTS= ;ERRTXT=\r\n");
    // TRSCOD and ATHFLG are overwritten whatever the caller gives: borrowing turns DPYO into DBRW,
    // and Y becomes N. The blank EPTDAT takes the server's day, the missing EPTTIM becomes 000000,
    // and AMOUNT passes through.
    QVIniPlus request =
        Request(c.section, {{"BUSMOD", "00077"}},
                {{"TRSCOD", "DPYO"}, {"ATHFLG", "Y"}, {"EPTDAT", "   "}, {"AMOUNT", "5.00"}});
    // A second record shows that only record 0 is completed; this one must arrive with its TRSCOD
    // alone.
    request.PutField(c.section, "TRSCOD", "LATER", 1);

    const Outcome outcome = Run(manager_, c.function, request);

    ASSERT_EQ(outcome.result, 0) << outcome.error;
    ASSERT_EQ(SentCodes(), std::vector<std::string>{c.function.substr(3)});
    const QVIniPlus sent = Sent(0);
    // 00077 is not among the user's modes, yet it is sent: a given mode is not looked up. BUSCOD
    // is added by the manager.
    EXPECT_EQ(sent.GetProperty("NTOPRMODX", 0).ToString(" ;", false, true),
              "BUSCOD=N10011 ;BUSMOD=00077");
    EXPECT_EQ(sent.GetProperty(c.section, 0).ToString(" ;", false, true),
              "AMOUNT=5.00 ;ATHFLG=N ;EPTDAT=" + std::string(kToday) +
                  " ;EPTTIM=000000 ;TRSCOD=" + c.transactionCode);
    EXPECT_EQ(sent.GetProperty(c.section, 1).ToString(" ;", false, true), "TRSCOD=LATER");
    // Only an empty status together with an error text is marked, with REQSTS=FIN and RTNFLG=F.
    // AUT stays although it has a text, and the record with neither stays empty. Unlike the rate
    // maintenance, a submission leaves CLTDALCOD in the response.
    EXPECT_EQ(outcome.response.ToString(),
              "[CLTDALCOD]\r\nDALCOD=Y\r\n[NTOPRRTNZ]\r\nERRTXT=X ;REQSTS=FIN ;RTNFLG=F\r\n"
              "ERRTXT=Y ;REQSTS=AUT\r\nERRTXT= ;REQSTS=\r\n");
  }
}

TEST_F(IntradayTest, AnEmptySectionIsSentWithTheCompletedRecordAndGivenTimesStay) {
  com_.On(kComm, "NTDAYBRW").Always().Reply("");
  Outcome outcome = Run(manager_, "SDKNTDAYBRW", Request("NTDAYBRWX", {{"MODALS", "pool"}}, {}));
  ASSERT_EQ(outcome.result, 0) << outcome.error;
  // Without a BUSMOD the mode is looked up by its alias: "pool" under N10011 is 00011.
  EXPECT_EQ(Sent(0).GetField("NTOPRMODX", "BUSMOD", 0), "00011");
  EXPECT_EQ(Sent(0).GetProperty("NTDAYBRWX", 0).ToString(" ;", false, true),
            "ATHFLG=N ;EPTDAT=" + std::string(kToday) + " ;EPTTIM=000000 ;TRSCOD=DBRW");
  // An empty reply still yields the result section, without records.
  EXPECT_EQ(outcome.response.ToString(), "[NTOPRRTNZ]\r\n");

  outcome =
      Run(manager_, "SDKNTDAYBRW",
          Request("NTDAYBRWX", {{"BUSMOD", "1"}}, {{"EPTDAT", "20240305"}, {"EPTTIM", "101010"}}));
  ASSERT_EQ(outcome.result, 0) << outcome.error;
  // The double was not reset, so index 0 is still the earlier request and this one is at index 1.
  EXPECT_EQ(Sent(1).GetField("NTDAYBRWX", "EPTDAT", 0), "20240305");
  EXPECT_EQ(Sent(1).GetField("NTDAYBRWX", "EPTTIM", 0), "101010");
}

TEST_F(IntradayTest, TheSubmissionRefusesBeforeSending) {
  struct Case {
    QVIniPlus request;
    std::string error;
  };
  // "view" is a mode of N10011, but its step is BUSQRY, so a submission does not find it, whereas
  // SDKNTDUPACC does. The third row gives the repayment's section to the borrowing, which asks for
  // its own.
  const Case cases[] = {
      {Request("NTDAYBRWX", {{"BUSMOD", "  "}, {"MODALS", " "}}, {{"A", "1"}}), "SDKBP01"},
      {Request("NTDAYBRWX", {{"MODALS", "view"}}, {{"A", "1"}}),
       "SDKCM02"},  // not an operation step
      {Request("NTPYOOPRX", {{"BUSMOD", "1"}}, {{"A", "1"}}),
       "there is a lack of interface NTDAYBRWX!"},
      {Packet("[NTDAYBRWX]\r\nA=1\r\n"), "there is a lack of interface NTOPRMODX!"},
  };
  com_.On(kComm).Always().Reply("");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    const Outcome outcome = Run(manager_, "SDKNTDAYBRW", c.request);
    EXPECT_EQ(outcome.result, -3);
    EXPECT_EQ(outcome.error, c.error);
  }
  // The failure scripted for this one code wins over the standing reply for any code.
  com_.On(kComm, "NTPYOOPR").Fail("QVCM123 refused");
  const Outcome failed = Run(manager_, "SDKNTPYOOPR", Request("NTPYOOPRX", {{"BUSMOD", "1"}}, {}));
  EXPECT_EQ(failed.result, -1);
  EXPECT_EQ(failed.error, "QVCM123 refused");
  // The single entry also proves that none of the refused requests above was sent, since the
  // double has kept count from the start of the test.
  EXPECT_EQ(SentCodes(), std::vector<std::string>{"NTPYOOPR"});
}

// Turns a trade-list call into one string for the table. On the way it checks that a refusal is -3
// without an exchange and that a success is exactly one NTUDYTRD exchange.
class TradeListTest : public IntradayTest {
 protected:
  // The filter record sent, in record text; the refusal when nothing was sent.
  std::string SentOrRefused(const Fields& filter) {
    com_.Reset();
    com_.On(kComm).Always().Reply("");
    QVIniPlus request;
    request["NTUDYTRDX"];
    for (const auto& [name, value] : filter) request.PutField("NTUDYTRDX", name, value, 0);
    const Outcome outcome = Run(manager_, "SDKNTUDYTRD", request);
    if (outcome.result != 0) {
      EXPECT_EQ(outcome.result, -3);
      EXPECT_TRUE(com_.Requests(kComm).empty());
      return outcome.error;
    }
    EXPECT_EQ(SentCodes(), std::vector<std::string>{"NTUDYTRD"});
    return Sent(0).GetProperty("NTUDYTRDX", 0).ToString(" ;", false, true);
  }
};

TEST_F(TradeListTest, TheFilterIsCompletedAndCheckedInOrder) {
  // In the leap year 2024 these dates are 99 days apart, the last distance accepted; 20240410
  // would make it 100.
  const Fields period = {{"BGNDAT", "20240101"}, {"ENDDAT", "20240409"}};
  // Appends the extra fields to a copy of the valid period, so that a row varies only what it
  // names.
  auto with = [&](Fields extra) {
    Fields fields = period;
    fields.insert(fields.end(), extra.begin(), extra.end());
    return fields;
  };
  // TRSCOD sorts after OPRLGN, which lets the rows append it to this text.
  const std::string defaults =
      "BGNDAT=20240101 ;BUSCOD=N10011 ;DATFLG=A ;ENDDAT=20240409 ;"
      "MAXAMT=9999999999999.99 ;MINAMT=0.00 ;OPRLGN=" +
      std::string(30, '*');
  struct Case {
    Fields filter;
    std::string sent;
  };
  // BUSCOD is overwritten, and a blank MINAMT or DATFLG gets its default. TRSCOD may be absent or
  // empty, but two blanks are refused. A minimum of 10.00 above a maximum of 9.99 gives SDKBP05,
  // and three decimals give QVCO009. The last row breaks both the period and TRSCOD; the period
  // error is reported, so the period is checked first.
  const Case cases[] = {
      {with({{"BUSCOD", "X"}, {"MINAMT", " "}, {"DATFLG", "  "}}), defaults},
      {with({{"TRSCOD", ""}}), defaults + " ;TRSCOD="},
      {with({{"TRSCOD", "DBRW"}}), defaults + " ;TRSCOD=DBRW"},
      {with({{"TRSCOD", "DPYO"}}), defaults + " ;TRSCOD=DPYO"},
      {with({{"TRSCOD", "dbrw"}}), "SDKWH03"},
      {with({{"TRSCOD", "DBRW "}}), "SDKWH03"},
      {with({{"TRSCOD", "  "}}), "SDKWH03"},
      {with({{"DATFLG", "C"}}), "SDKBP04"},
      {with({{"MINAMT", "10.00"}, {"MAXAMT", "9.99"}}), "SDKBP05"},
      {with({{"MINAMT", "1.234"}}), "QVCO009"},
      {{{"BGNDAT", "20240101"}, {"ENDDAT", "20240410"}, {"TRSCOD", "bad"}}, "QVCO018  ;100"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sent);
    EXPECT_EQ(SentOrRefused(c.filter), c.sent);
  }
}

TEST_F(TradeListTest, AFailedHostCallIsMinusOne) {
  com_.On(kComm, "NTUDYTRD").Fail("QVCM123 refused");
  // The same first and last day is a valid period, so the request gets as far as the host, and the
  // failure is -1 and not -3.
  const Outcome outcome =
      Run(manager_, "SDKNTUDYTRD", Packet("[NTUDYTRDX]\r\nBGNDAT=20240101 ;ENDDAT=20240101\r\n"));
  EXPECT_EQ(outcome.result, -1);
  EXPECT_EQ(outcome.error, "QVCM123 refused");
}

}  // namespace
