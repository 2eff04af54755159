// The balance, fund-total, credit-line and history queries of CashPoolForeign against the QVCom
// double: the records sent, the period and relation checks in their order, and the shaping of
// the replies (balances merged by date, AVLAMT removed, credit-line details rebuilt).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cash_pool_fixture.h"
#include "sdk/business/cash_pool/cash_pool_foreign.h"

namespace {

using cash_pool_test::kComm;
using cash_pool_test::Outcome;

// Runs the queries of CashPoolForeign through the fixture's Run, which returns the result, the
// error and the response together as an Outcome. Each test scripts the host in com_, then checks
// both directions: the record as sent, with its relation fields completed, and the response as
// reshaped. Checks that fail before sending give -3 and leave no request, while a failed host call
// gives -1 and skips the reshaping. Loops call com_.Reset so that Sent(0) belongs to the current
// case.
class CashPoolBalancesTest : public cash_pool_test::CashPoolFixture {
 protected:
  CashPoolForeign manager_;
};

TEST_F(CashPoolBalancesTest, CashBalancesAskForEveryRelationWithinAHundredDays) {
  struct Case {
    std::string begin;
    std::string end;
    std::string error;  // empty: sent
  };
  // In the leap year 2024, April 9 lies 31 + 29 + 31 + 8 = 99 days after January 1, which makes a
  // hundred days with both ends counted. April 10 is 100 days away and is refused. Equal dates are
  // a valid period.
  const Case cases[] = {
      {"20240101", "20240409", ""},
      {"20240101", "20240101", ""},
      {"20240101", "20240410", "QVCO018  ;100"},
      {"20240102", "20240101", "QVCO017"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.begin + "-" + c.end);
    com_.Reset();
    // An empty reply is enough here, since the test looks at the request and not at the response.
    com_.On(kComm).Always().Reply("");
    const Outcome outcome =
        Run(manager_, "SDKNTCSHINQ",
            Packet("[NTCSHINQX]\r\nBGNDAT=" + c.begin + " ;ENDDAT=" + c.end + " ;RELNBR=R1\r\n"));
    EXPECT_EQ(outcome.error, c.error);
    if (!c.error.empty()) {
      EXPECT_EQ(outcome.result, -3);
      EXPECT_TRUE(com_.Requests(kComm).empty());
      continue;
    }
    ASSERT_EQ(outcome.result, 0);
    EXPECT_EQ(SentCodes(), std::vector<std::string>{"NTCSHINQ"});
    // The caller's RELNBR=R1 is overwritten, not merely completed: this query asks for all
    // relations whatever the request says.
    EXPECT_EQ(Sent(0).GetField("NTCSHINQX", "RELNBR", 0), "**********");
    EXPECT_EQ(Sent(0).GetField("NTCSHINQX", "BGNDAT", 0), c.begin);
  }
}

TEST_F(CashPoolBalancesTest, CashBalancesTakeTheFirstAmountOfTheirDateAndKeepOnlyTheDays) {
  // NTCSHINQZ1 holds the days and NTCSHINQZ2 the amounts, matched on TRXDAT. For 20240102 the
  // first amount, 10.00, wins over 99.00 and replaces "old", on both days of that date. 20240103
  // matches a record without BALAMT and gets an empty one. 20240109 has no match and keeps "own".
  // The day without TRXDAT matches the empty date and takes 7.00.
  com_.On(kComm, "NTCSHINQ")
      .Reply(
          "[NTCSHINQZ1]\r\nTRXDAT=20240102 ;N=1 ;BALAMT=old\r\nTRXDAT=20240103 ;N=2\r\n"
          "TRXDAT=20240102 ;N=3\r\nTRXDAT=20240109 ;N=4 ;BALAMT=own\r\nN=5\r\n"
          "[NTCSHINQZ2]\r\nTRXDAT=20240102 ;BALAMT=10.00\r\nTRXDAT=20240103\r\n"
          "TRXDAT=20240102 ;BALAMT=99.00\r\nTRXDAT= ;BALAMT=7.00\r\n"
          "[CLTDALCOD]\r\nDALCOD=N\r\n[OTHERZ]\r\nA=1\r\n");

  const Outcome outcome =
      Run(manager_, "SDKNTCSHINQ", Packet("[NTCSHINQX]\r\nBGNDAT=20240101 ;ENDDAT=20240110\r\n"));

  ASSERT_EQ(outcome.result, 0) << outcome.error;
  EXPECT_EQ(outcome.response.ToString(),
            "[NTCSHINQZ1]\r\n"
            "BALAMT=10.00 ;N=1 ;TRXDAT=20240102\r\n"
            "BALAMT= ;N=2 ;TRXDAT=20240103\r\n"
            "BALAMT=10.00 ;N=3 ;TRXDAT=20240102\r\n"
            "BALAMT=own ;N=4 ;TRXDAT=20240109\r\n"
            "BALAMT=7.00 ;N=5 ;TRXDAT=\r\n");

  // Without days the response holds the empty day list alone.
  com_.Reset();
  // An amount without a day does not create one, and the section is still returned so that callers
  // find an empty list.
  com_.On(kComm, "NTCSHINQ").Reply("[NTCSHINQZ2]\r\nTRXDAT=20240102 ;BALAMT=10.00\r\n");
  const Outcome empty =
      Run(manager_, "SDKNTCSHINQ", Packet("[NTCSHINQX]\r\nBGNDAT=20240101 ;ENDDAT=20240110\r\n"));
  ASSERT_EQ(empty.result, 0);
  EXPECT_EQ(empty.response.ToString(), "[NTCSHINQZ1]\r\n");
}

TEST_F(CashPoolBalancesTest, FundTotalsAndCreditLinesCompleteTheRelationsAndTotalsLoseAvlamt) {
  // AVLAMT is removed wherever it stands in a NTFNDTOTZ record, but the one in OTHERZ stays.
  com_.On(kComm, "NTUFDTOT")
      .Always()
      .Reply("[NTFNDTOTZ]\r\nAVLAMT=1 ;N=1\r\nN=2 ;AVLAMT=2\r\n[OTHERZ]\r\nAVLAMT=3\r\n");
  // The credit-line reply keeps its AVLAMT, in contrast to the totals.
  com_.On(kComm, "NTCRLQRY").Always().Reply("[NTCRLQRYZ]\r\nAVLAMT=1\r\n");

  // With neither relation given, both are filled with asterisks; with RELNBR alone, as in the next
  // query, just CPLREL is.
  Outcome outcome = Run(manager_, "SDKNTUFDTOT", Packet("[NTUCPACCX]\r\nACC=1\r\n"));
  ASSERT_EQ(outcome.result, 0) << outcome.error;
  EXPECT_EQ(Sent(0).ToString(), "[NTUCPACCX]\r\nACC=1 ;CPLREL=********** ;RELNBR=**********\r\n");
  EXPECT_EQ(outcome.response.ToString(), "[NTFNDTOTZ]\r\nN=1\r\nN=2\r\n[OTHERZ]\r\nAVLAMT=3\r\n");

  outcome = Run(manager_, "SDKNTCRLQRY", Packet("[NTCRLQRYX]\r\nRELNBR=R1\r\n"));
  ASSERT_EQ(outcome.result, 0) << outcome.error;
  EXPECT_EQ(Sent(1).ToString(), "[NTCRLQRYX]\r\nCPLREL=********** ;RELNBR=R1\r\n");
  EXPECT_EQ(outcome.response.ToString(), "[NTCRLQRYZ]\r\nAVLAMT=1\r\n");

  for (const std::string function : {"SDKNTUFDTOT", "SDKNTCRLQRY"}) {
    const std::string section = function == "SDKNTUFDTOT" ? "NTUCPACCX" : "NTCRLQRYX";
    // CPLREL without RELNBR is the one combination refused, as a parent relation is not completed
    // with an asterisk RELNBR.
    outcome = Run(manager_, function, Packet("[" + section + "]\r\nCPLREL=P1\r\n"));
    EXPECT_EQ(outcome.result, -3) << function;
    EXPECT_EQ(outcome.error, "SDKWH04") << function;
  }
  // Still the two requests from above, so neither refusal reached the host.
  EXPECT_EQ(com_.Requests(kComm).size(), 2u);

  // A totals reply without NTFNDTOTZ gains the section empty.
  com_.Reset();
  com_.On(kComm, "NTUFDTOT").Reply("");
  outcome = Run(manager_, "SDKNTUFDTOT", Packet("[NTUCPACCX]\r\nACC=1\r\n"));
  EXPECT_EQ(outcome.response.ToString(), "[NTFNDTOTZ]\r\n");
}

TEST_F(CashPoolBalancesTest, HistoriesCheckThePeriodBeforeTheRelations) {
  struct Case {
    std::string function;
    std::string record;
    std::string result;  // the record sent, or the refusal
  };
  // 100 days between the dates, one more than the limit of the queries that have one.
  const std::string span100 = "BGNDAT=20240101 ;ENDDAT=20240410";
  // SDKNTUITIN1 accepts more than a year, so it has no length limit, yet it still refuses an end
  // before the beginning. The last row breaks both rules and must report the date error.
  const Case cases[] = {
      {"SDKNTHSTINQ", "BGNDAT=20240101 ;ENDDAT=20240409",
       "BGNDAT=20240101 ;CPLREL=********** ;ENDDAT=20240409 ;RELNBR=**********"},
      {"SDKNTHSTINQ", span100, "QVCO018  ;100"},
      {"SDKNTUITINQ", span100, "QVCO018  ;100"},
      {"SDKNTUITIN1", "BGNDAT=20230101 ;ENDDAT=20240410 ;RELNBR=R1",
       "BGNDAT=20230101 ;CPLREL=********** ;ENDDAT=20240410 ;RELNBR=R1"},
      {"SDKNTUITIN1", "BGNDAT=20240102 ;ENDDAT=20240101", "QVCO017"},
      {"SDKNTUITINQ", "BGNDAT=20240101 ;ENDDAT=20240101 ;RELNBR=R1 ;CPLREL=P1",
       "BGNDAT=20240101 ;CPLREL=P1 ;ENDDAT=20240101 ;RELNBR=R1"},
      {"SDKNTHSTINQ", "BGNDAT=20240101 ;ENDDAT=20240102 ;CPLREL=P1", "SDKWH04"},
      // The period is checked first.
      {"SDKNTUITIN1", "BGNDAT=20240102 ;ENDDAT=20240101 ;CPLREL=P1", "QVCO017"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.function + " " + c.record);
    com_.Reset();
    com_.On(kComm).Always().Reply("");
    const std::string code = c.function.substr(3);
    // The section is normally the host code plus X; NTUITINQ is the exception and reads NTINTINQX.
    const std::string section = code == "NTUITINQ" ? "NTINTINQX" : code + "X";
    const Outcome outcome = Run(manager_, c.function, Packet("[" + section + "]\r\n" + c.record));
    // A record to be sent contains an equals sign and the refusal texts do not, so this tells the
    // two kinds of expectation apart.
    if (c.result.find('=') == std::string::npos) {
      EXPECT_EQ(outcome.result, -3);
      EXPECT_EQ(outcome.error, c.result);
      EXPECT_TRUE(com_.Requests(kComm).empty());
      continue;
    }
    ASSERT_EQ(outcome.result, 0) << outcome.error;
    EXPECT_EQ(SentCodes(), std::vector<std::string>{code});
    EXPECT_EQ(Sent(0).ToString(), "[" + section + "]\r\n" + c.result + "\r\n");
  }
  // Empty dates fail the period check.
  const Outcome outcome = Run(manager_, "SDKNTUITIN1", Packet("[NTUITIN1X]\r\nCPLREL=P1\r\n"));
  EXPECT_EQ(outcome.result, -3);
  EXPECT_EQ(outcome.error.substr(0, 10), "QVCO015  ;");
}

TEST_F(CashPoolBalancesTest, CreditLineDetailsAreRebuiltWithTheirSixteenFields) {
  // MNHMNH comes back as a plain number: 012 becomes 12, 000 becomes 0, and a blank also becomes
  // 0. EXTRA is not among the sixteen fields and disappears, as do the other sections.
  com_.On(kComm, "NTCRLINF")
      .Reply(
          "[NTCRLINFZ]\r\nCRLNUM=1 ;MNHMNH=012 ;EXTRA=x\r\nCRLNUM=2 ;MNHMNH=000\r\n"
          "CRLNUM=3 ;MNHMNH= ;CLTNAM=Acme\r\n[OTHERZ]\r\nA=1\r\n[CLTDALCOD]\r\nDALCOD=N\r\n");
  const QVIniPlus request = Packet("[NTCRLINFX]\r\nRELNBR= ;CPLREL=P1\r\n");

  const Outcome outcome = Run(manager_, "SDKNTCRLINF", request);

  ASSERT_EQ(outcome.result, 0) << outcome.error;
  // Here CPLREL without RELNBR is neither refused nor completed; the request goes out unchanged.
  EXPECT_EQ(Sent(0).ToString(), request.ToString());
  const std::string empties =
      "ACCBBK= ;ACCBRN= ;APPSTS= ;BUSTYP= ;CLTNAM=%s ;CRLAVE= ;CRLBAL= ;CRLCRL= ;CRLNUM=%d ;"
      "CRLUSD= ;CRYNUM= ;CTFIDC= ;ENDDTV= ;GRTTYP= ;MNHMNH=%s ;STRDTV=";
  // The markers are replaced by position, not by a format call: the first %s is CLTNAM, and once
  // it is gone the next search finds the one for MNHMNH. The order of the replacements therefore
  // matters.
  auto record = [&](const std::string& name, int number, const std::string& months) {
    std::string text = empties;
    text.replace(text.find("%s"), 2, name);
    text.replace(text.find("%d"), 2, std::to_string(number));
    text.replace(text.find("%s"), 2, months);
    return text + "\r\n";
  };
  EXPECT_EQ(outcome.response.ToString(),
            "[NTCRLINFZ]\r\n" + record("", 1, "12") + record("", 2, "0") + record("Acme", 3, "0"));

  com_.Reset();
  com_.On(kComm, "NTCRLINF").Reply("[OTHERZ]\r\nA=1\r\n");
  EXPECT_EQ(Run(manager_, "SDKNTCRLINF", request).response.ToString(), "[NTCRLINFZ]\r\n");
}

TEST_F(CashPoolBalancesTest, CreditLineTotalsSendTheRequestAsItCameAndDropAvlamt) {
  com_.On(kComm, "NTCRLINQ").Reply("[NTFNDTOTZ]\r\nAVLAMT=1 ;N=1\r\n[OTHERZ]\r\nAVLAMT=3\r\n");
  // The same lone CPLREL that the fund totals refuse is accepted here.
  const QVIniPlus request = Packet("[NTCRLINQX]\r\nCPLREL=P1\r\n");
  const Outcome outcome = Run(manager_, "SDKNTCRLINQ", request);
  ASSERT_EQ(outcome.result, 0) << outcome.error;
  EXPECT_EQ(Sent(0).ToString(), request.ToString());
  EXPECT_EQ(outcome.response.ToString(), "[NTFNDTOTZ]\r\nN=1\r\n[OTHERZ]\r\nAVLAMT=3\r\n");
}

TEST_F(CashPoolBalancesTest, AFailedHostCallLeavesTheReplyUnshaped) {
  com_.On(kComm).Always().Fail("QVCM123 refused");
  // One query of each kind of reshaping: details rebuilt, balances merged and AVLAMT removed.
  for (const std::string function : {"SDKNTCRLINF", "SDKNTCSHINQ", "SDKNTUFDTOT"}) {
    SCOPED_TRACE(function);
    // Passed in as the response before the call. It must come back untouched, without even the
    // empty section that a successful call would add.
    const QVIniPlus callers = Packet("[KEPT]\r\nA=1\r\n");
    const std::string code = function.substr(3);
    const std::string section = code == "NTUFDTOT" ? "NTUCPACCX" : code + "X";
    // The dates form a valid one-day period, so SDKNTCSHINQ gets past its own check and reaches
    // the failing host.
    const Outcome outcome =
        Run(manager_, function, Packet("[" + section + "]\r\nBGNDAT=20240101 ;ENDDAT=20240101\r\n"),
            callers);
    EXPECT_EQ(outcome.result, -1);
    EXPECT_EQ(outcome.error, "QVCM123 refused");
    EXPECT_EQ(outcome.response.ToString(), callers.ToString());
  }
}

}  // namespace
