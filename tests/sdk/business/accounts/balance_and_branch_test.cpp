// SDKNTQABINF (daily balances completed over the range), GetBbkInfo (branches of accounts) and
// SDKNTDRTACK (payee accounts checked against their names).
#include <gtest/gtest.h>

#include <string>

#include "accounts_fixture.h"

namespace {

using accounts_test::AccountsFixture;
using accounts_test::Cp936;
using accounts_test::kComm;
using accounts_test::Packet;

class BalanceHistoryTest : public AccountsFixture {
 protected:
  // The dates go into the request exactly as given, so a test can also send a malformed one.
  QVIniPlus Criteria(const std::string& begin, const std::string& end) {
    return Packet("[NTQABINFY]\r\nACCNBR=755001 ;BBKNBR=75 ;BGNDAT=" + begin + " ;ENDDAT=" + end +
                  "\r\n");
  }
  // Joins the day records in response order and closes each with "|", so one string comparison
  // checks both their order and their content. Fields come out in key order: a day with a balance
  // reads "BAL=5 ;TRSDAT=20240105|", one without reads "TRSDAT=20240101|", which is 16 characters.
  std::string Days() const {
    std::string days;
    for (const QVProperty& day : response_.GetVecProperty("NTQABINFZ")) {
      days += day.ToString(" ;", false, true) + "|";
    }
    return days;
  }
};

TEST_F(BalanceHistoryTest, MissingDaysCarryTheLatestEarlierDayAndAllAreSorted) {
  // The later day arrives first, so the records have to be sorted after the last page. The key K1
  // brings the second request although DALCOD is N, and the empty key ends the paging.
  com_.On(kComm, "NTQABINF")
      .Reply(
          "[NTQABINFZ]\r\nTRSDAT=20240105 ;BAL=5\r\n[NTQABINFY]\r\nCTNKEY=K1\r\n"
          "[CLTDALCOD]\r\nDALCOD=N\r\n")
      .Reply(
          "[NTQABINFZ]\r\nTRSDAT=20240102 ;BAL=2\r\nTRSDAT=20240102 ;BAL=22\r\n"
          "[NTQABINFY]\r\nCTNKEY=\r\n");
  EXPECT_EQ(manager_.Execute("SDKNTQABINF", Criteria("20240101", "20240106"), response_, error_),
            0);
  EXPECT_EQ(error_, "");
  EXPECT_EQ(Sent(1).GetField("NTQABINFY", "CTNKEY", 0), "K1");
  // The two records of the second day stay (in either order); the first of them is carried.
  const std::string days = Days();
  // Cuts out what lies between the bare first day (16 characters) and the first carried record.
  // The search text demands BAL=2 on the third day. If 22 had been carried, the search would find
  // nothing, the cut would run to the end of the string and the comparison below would fail.
  const std::string secondDay = days.substr(16, days.find("BAL=2 ;TRSDAT=20240103") - 16);
  EXPECT_TRUE(secondDay == "BAL=2 ;TRSDAT=20240102|BAL=22 ;TRSDAT=20240102|" ||
              secondDay == "BAL=22 ;TRSDAT=20240102|BAL=2 ;TRSDAT=20240102|")
      << days;
  // No earlier day exists for the first date, so its record holds the date alone.
  EXPECT_EQ(days.substr(0, 16), "TRSDAT=20240101|");
  // The third and fourth days repeat the balance of the second, and the sixth repeats that of the
  // fifth.
  EXPECT_EQ(days.substr(16 + secondDay.size()),
            "BAL=2 ;TRSDAT=20240103|BAL=2 ;TRSDAT=20240104|BAL=5 ;TRSDAT=20240105|"
            "BAL=5 ;TRSDAT=20240106|");
  // The paging sections serve only the dialogue with the host and are taken out of the answer.
  EXPECT_FALSE(response_.IsSectionExist("NTQABINFY"));
  EXPECT_FALSE(response_.IsSectionExist("CLTDALCOD"));
}

TEST_F(BalanceHistoryTest, OneDayOrNoRecordIsAnsweredAsTheHostSentIt) {
  // The first reply holds a day outside the one-day range that was asked for, which shows that
  // such a range is neither filled nor filtered. The second lacks the balance section altogether.
  com_.On(kComm, "NTQABINF")
      .Reply("[NTQABINFZ]\r\nTRSDAT=20240109 ;BAL=9\r\n")
      .Reply("[OTHER]\r\nA=1\r\n");
  EXPECT_EQ(manager_.Execute("SDKNTQABINF", Criteria("20240101", "20240101"), response_, error_),
            0);
  EXPECT_EQ(Days(), "BAL=9 ;TRSDAT=20240109|");
  // A fresh packet keeps the record of the first call out of this check. Ten days without a single
  // host record yield no section, not ten bare dates.
  QVIniPlus none;
  EXPECT_EQ(manager_.Execute("SDKNTQABINF", Criteria("20240101", "20240110"), none, error_), 0);
  EXPECT_FALSE(none.IsSectionExist("NTQABINFZ"));
}

TEST_F(BalanceHistoryTest, TheRangeIsCheckedBeforeTheHostAndAHostFailureIsMinusOne) {
  struct Case {
    std::string begin, end, error;
  };
  // The first of February lies 31 days after the first of January, one more than allowed. The
  // longest accepted range, 20240101 to 20240131, is used further down.
  for (const Case& c :
       {Case{"20240101", "20240201", "QVCO018  ;31"}, Case{"20240102", "20240101", "QVCO017"}}) {
    EXPECT_EQ(manager_.Execute("SDKNTQABINF", Criteria(c.begin, c.end), response_, error_), -3);
    EXPECT_EQ(error_, c.error);
  }
  EXPECT_EQ(manager_.Execute("SDKNTQABINF", Criteria("2024011", "20240101"), response_, error_),
            -3);
  // Searching backwards from position 0 can match only at the start, so the code is fixed while
  // the text after it stays open.
  EXPECT_EQ(error_.rfind("QVCO015  ;", 0), 0u) << error_;
  EXPECT_TRUE(com_.Requests(kComm).empty());

  com_.On(kComm, "NTQABINF").Fail("QVCM123 no channel");
  // Both ends counted, this range has 31 days. It passes the check and reaches the host, whose
  // error text comes back unchanged.
  EXPECT_EQ(manager_.Execute("SDKNTQABINF", Criteria("20240101", "20240131"), response_, error_),
            -1);
  EXPECT_EQ(error_, "QVCM123 no channel");
}

class BranchQueryTest : public AccountsFixture {};

TEST_F(BranchQueryTest, PagesBecomeAccountBranchAndBranchName) {
  // The host's FCTVAL turns into ACCNBR and the extra field X is dropped. Branch 75 gets its name,
  // while 99 has none and keeps an empty C_BBKNBR instead of failing.
  com_.On(kComm, "NTACCBBK")
      .Reply("[NTACCBBKZ]\r\nFCTVAL=755001 ;BBKNBR=75 ;X=1\r\n[NTACCBBKY]\r\nCTNKEY=P2\r\n")
      .Reply("[NTACCBBKZ]\r\nFCTVAL=755002 ;BBKNBR=99\r\n[NTACCBBKY]\r\nCTNKEY=\r\n");
  const QVIniPlus request = Packet("[NTACCBBKY]\r\nACCNBR=   \r\n");
  EXPECT_EQ(manager_.Execute("GetBbkInfo", request, response_, error_), 0) << error_;
  // A blank account asks for all accounts, which goes to the host as 35 asterisks.
  EXPECT_EQ(Sent(0).GetField("NTACCBBKY", "FCTVAL", 0), std::string(35, '*'));
  EXPECT_EQ(Sent(0).GetField("NTACCBBKY", "FCTTYP", 0), "ACC");
  EXPECT_EQ(Sent(1).GetField("NTACCBBKY", "CTNKEY", 0), "P2");
  EXPECT_EQ(response_.ToString(),
            "[NTACCBBKZ]\r\nACCNBR=755001 ;BBKNBR=75 ;C_BBKNBR=" + Cp936(u8"深圳") +
                "\r\nACCNBR=755002 ;BBKNBR=99 ;C_BBKNBR=\r\n");
}

TEST_F(BranchQueryTest, AnAccountIsSentTrimmedAndAMalformedOneIsRefused) {
  com_.On(kComm, "NTACCBBK").Reply("[NTACCBBKY]\r\nCTNKEY=\r\n");
  EXPECT_EQ(manager_.Execute("GetBbkInfo", Packet("[NTACCBBKY]\r\nACCNBR= 755001 \r\n"), response_,
                             error_),
            0);
  // The record parser trims values, so the blanks are checked through FCTVAL only.
  EXPECT_EQ(Sent(0).GetField("NTACCBBKY", "FCTVAL", 0), "755001");
  // A reply without records still leaves the empty section in the response.
  EXPECT_EQ(response_.ToString(), "[NTACCBBKZ]\r\n");
  EXPECT_EQ(
      manager_.Execute("GetBbkInfo", Packet("[NTACCBBKY]\r\nACCNBR=75#1\r\n"), response_, error_),
      -3);
  EXPECT_EQ(error_, "SDKAM03  ;75#1");
}

class PayeeCheckTest : public AccountsFixture {};

TEST_F(PayeeCheckTest, MatchesAreFlaggedAndTheBanksNamesAreNotPassedOn) {
  // Each reply record stands for one outcome: 6001 has the name that was asked, 6002 another name,
  // 6003 a host error and 6009 an account that was not in the request.
  com_.On(kComm, "NTDRTACK")
      .Reply(
          "[NTDRTACKZ]\r\nRCVACC=6001 ;RCVNAM=Ann ;ERRCOD=SUC0000\r\n"
          "RCVACC=6002 ;RCVNAM=Bobby ;ERRCOD=SUC0000\r\n"
          "RCVACC=6003 ;RCVNAM=Cy ;ERRCOD=ERR0001 ;CHKFLG=host\r\n"
          "RCVACC=6009 ;RCVNAM=Dee ;ERRCOD=SUC0000\r\n");
  const QVIniPlus request = Packet(
      "[NTDRTACKX]\r\nRCVACC=6001 ;RCVNAM=Ann\r\nRCVACC=6002 ;RCVNAM=Bob\r\n"
      "RCVACC=6003 ;RCVNAM=Cy\r\n");
  EXPECT_EQ(manager_.Execute("SDKNTDRTACK", request, response_, error_), 0) << error_;
  // The names shown are those of the request, so Bobby comes back as Bob with the flag N, and 6009
  // has an empty name. A record with an error code keeps the flag the host gave it.
  EXPECT_EQ(response_.GetVecProperty("NTDRTACKZ").ToString("|"),
            "CHKFLG=Y ;ERRCOD=SUC0000 ;RCVACC=6001 ;RCVNAM=Ann|"
            "CHKFLG=N ;ERRCOD=SUC0000 ;RCVACC=6002 ;RCVNAM=Bob|"
            "CHKFLG=host ;ERRCOD=ERR0001 ;RCVACC=6003 ;RCVNAM=Cy|"
            "CHKFLG=N ;ERRCOD=SUC0000 ;RCVACC=6009 ;RCVNAM=|");
}

TEST_F(PayeeCheckTest, ARejectedRecordEndsTheCheckBeforeTheHost) {
  // Thirty-one Chinese characters, which take 62 bytes in code page 936.
  const std::string thirtyOne = [] {
    std::string name;
    for (int i = 0; i < 31; ++i) name += Cp936(u8"中");
    return name;
  }();
  struct Case {
    std::string records;
    std::string error;
  };
  // In the last case the two names differ, so the repeated account alone is enough for the
  // refusal.
  for (const Case& c :
       {Case{"RCVACC= ;RCVNAM=Ann", "SDKAM11"}, Case{"RCVACC=6001 ;RCVNAM=", "SDKAM10"},
        Case{"RCVACC=6001 ;RCVNAM=" + thirtyOne, "QVCN026  ;RCVNAM"},
        Case{"RCVACC=6001 ;RCVNAM=Ann\r\nRCVACC=6001 ;RCVNAM=Bob", "SDKAM09"}}) {
    const QVIniPlus request = Packet("[NTDRTACKX]\r\n" + c.records + "\r\n");
    EXPECT_EQ(manager_.Execute("SDKNTDRTACK", request, response_, error_), -3) << c.records;
    EXPECT_EQ(error_, c.error);
  }
  EXPECT_EQ(manager_.Execute("SDKNTDRTACK", QVIniPlus(), response_, error_), -3);
  EXPECT_EQ(error_, "there is a lack of interface NTDRTACKX!");
  // Covers all the calls above: none of the refused requests was sent.
  EXPECT_TRUE(com_.Requests(kComm).empty());
}

}  // namespace
