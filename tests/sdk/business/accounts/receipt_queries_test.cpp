// SDKCSFDFBRT and the receipt criteria checks that open every receipt function.
#include <gtest/gtest.h>

#include <string>

#include "accounts_fixture.h"
#include "framework/common/common_helpers.h"
#include "framework/system/t_user_info.h"

namespace {

using accounts_test::AccountsFixture;
using accounts_test::kComm;
using accounts_test::Packet;

// Sends SDKCSFDFBRT through the manager to a scripted com_ double, then compares the return code,
// the error text, the packets sent and the reshaped response. Criteria builds an acceptable
// CSRRCFDFY0 record that tests extend with fields or alter through CriteriaWith. Replies are
// scripted before Execute, because the NTQACLST account list is fetched first and the CSFDFBRT
// query follows only once the criteria pass.
std::string Criteria(const std::string& fields) {
  return "[CSRRCFDFY0]\r\nEACNBR=755001 ;BEGDAT=20240101 ;ENDDAT=20240131 ;RRCFLG=1" + fields +
         "\r\n";
}

// The criteria with one field's text replaced.
std::string CriteriaWith(const std::string& from, const std::string& to) {
  std::string text = Criteria("");
  // The text to replace must occur in the default criteria: a failed find gives npos, and replace
  // then throws std::out_of_range.
  return text.replace(text.find(from), from.size(), to);
}

class ReceiptQueryTest : public AccountsFixture {};

TEST_F(ReceiptQueryTest, ReceiptsTakeTheirItemCodeAndTheExchangeSectionsGo) {
  OwnAccounts({"755001"});
  // The reply covers the joining rules: I1 has two codes and the later one, B, wins; I2 has a
  // record without a code and I9 has no record, so both get an empty ITMCOD. The X under a blank
  // number reaches no receipt.
  com_.On(kComm, "CSFDFBRT")
      .Reply(
          "[CSRRCFDFZ1]\r\nISTNBR=I1 ;AMT=1\r\nISTNBR=I2\r\nISTNBR=I9\r\n"
          "[$PRTCTL$]\r\nIstNbr=I1 ;ItmCod=A\r\nIstNbr= ;ItmCod=X\r\nIstNbr=I1 ;ItmCod=B\r\n"
          "IstNbr=I2\r\n[CLTDALCOD]\r\nDALCOD=N\r\n[CSRRCFDFY0]\r\nEACNBR=755001\r\n");
  const QVIniPlus request = Packet(Criteria(" ;PRTFLG=0"));
  EXPECT_EQ(manager_.Execute("SDKCSFDFBRT", request, response_, error_), 0) << error_;
  EXPECT_EQ(SentCodes(), (std::vector<std::string>{"NTQACLST", "CSFDFBRT"}));
  // The caller's PRTFLG=0 goes out as 1, and the amount bounds it left out are sent as empty
  // fields.
  EXPECT_EQ(Sent(1).GetProperty("CSRRCFDFY0", 0).ToString(" ;", false, true),
            "BEGAMT= ;BEGDAT=20240101 ;EACNBR=755001 ;ENDAMT= ;ENDDAT=20240131 ;PRTFLG=1 ;"
            "RRCFLG=1");
  EXPECT_EQ(response_.GetVecProperty("CSRRCFDFZ1").ToString("|"),
            "AMT=1 ;ISTNBR=I1 ;ITMCOD=B|ISTNBR=I2 ;ITMCOD=|ISTNBR=I9 ;ITMCOD=|");
  EXPECT_TRUE(response_.IsSectionExist("$PRTCTL$"));
  EXPECT_FALSE(response_.IsSectionExist("CSRRCFDFY0"));
  EXPECT_FALSE(response_.IsSectionExist("CLTDALCOD"));
}

TEST_F(ReceiptQueryTest, CriteriaAreRefusedInOrderBeforeTheQuery) {
  com_.On(kComm, "NTQACLST").Always().Reply("[NTQACLSTZ]\r\nACCNBR=755001\r\n");
  struct Case {
    std::string request;
    int result;
    std::string error;
  };
  // The bad account numbers come without dates or RRCFLG and still give SDKAM07, so the number is
  // judged first. A well-formed account outside the user's list, 755999, gives -9 where the other
  // refusals give -3.
  const Case cases[] = {
      {"[OTHER]\r\nA=1\r\n", -3, "there is a lack of interface CSRRCFDFY0!"},
      {"[CSRRCFDFY0]\r\nEACNBR=75#1\r\n", -3, "SDKAM07"},
      {"[CSRRCFDFY0]\r\nEACNBR=\r\n", -3, "SDKAM07"},
      {CriteriaWith("755001", "755999"), -9, "SDKAM06"},
      {CriteriaWith("BEGDAT=20240101", "BEGDAT=20240201"), -3, "QVCO017"},
      {Criteria(" ;BEGAMT=100.01 ;ENDAMT=100"), -3, "SDKBP05"},
      {Criteria(" ;BEGAMT=1.234"), -3, "QVCO009"},
      {Criteria(" ;ENDAMT=abc"), -3, "QVCO009"},
      {CriteriaWith("RRCFLG=1", "RRCFLG=0"), -3, "SDKAM04"},
      {CriteriaWith("RRCFLG=1", "RRCFLG="), -3, "SDKAM04"},
  };
  for (const Case& c : cases) {
    QVIniPlus response;
    QVString error;
    EXPECT_EQ(manager_.Execute("SDKCSFDFBRT", Packet(c.request), response, error), c.result)
        << c.request;
    EXPECT_EQ(error, c.error) << c.request;
  }
  for (const std::string& code : SentCodes()) EXPECT_EQ(code, "NTQACLST");
}

TEST_F(ReceiptQueryTest, TheRecordQueryHasNoSpanLimitAndEqualAmountsPass) {
  com_.On(kComm, "NTQACLST").Always().Reply("[NTQACLSTZ]\r\nACCNBR=755001\r\n");
  com_.On(kComm, "CSFDFBRT").Always().Reply("[CSRRCFDFZ1]\r\n");
  // 366 days pass, and 100 against 100.00 is no reversed range because the amounts are compared by
  // value, not as text.
  const std::string wholeYear =
      "[CSRRCFDFY0]\r\nEACNBR=755001 ;BEGDAT=20240101 ;ENDDAT=20241231 ;RRCFLG=2 ;"
      "BEGAMT=100 ;ENDAMT=100.00\r\n";
  EXPECT_EQ(manager_.Execute("SDKCSFDFBRT", Packet(wholeYear), response_, error_), 0) << error_;
}

TEST_F(ReceiptQueryTest, TheBusinessRightComesFirstAndAFailedListIsNamed) {
  TUserInfo().SetVpAuty({});
  // The empty packet would otherwise be refused for its missing section with -3, so -9 shows that
  // the right is checked before the request is read.
  EXPECT_EQ(manager_.Execute("SDKCSFDFBRT", QVIniPlus(), response_, error_), -9);
  EXPECT_EQ(error_, "SDKAM06");

  TUserInfo().SetVpAuty({{{"BUSCOD", "N01010"}}});
  com_.On(kComm, "NTQACLST").Fail("QVCM123 no channel");
  EXPECT_EQ(manager_.Execute("SDKCSFDFBRT", Packet(Criteria("")), response_, error_), -9);
  // A failed account list puts the localised SDKAM08 text before the host's own error.
  EXPECT_EQ(error_, LocalizeMessage("SDKAM08", false) + "QVCM123 no channel");
}

TEST_F(ReceiptQueryTest, AFailedQueryKeepsWhatTheExchangesBrought) {
  OwnAccounts({"755001"});
  com_.On(kComm, "CSFDFBRT").Fail("QVCM123 no channel");
  // A failure of the query itself gives -1 and the bare host text, unlike the -9 and prefix of a
  // failed account list.
  EXPECT_EQ(manager_.Execute("SDKCSFDFBRT", Packet(Criteria("")), response_, error_), -1);
  EXPECT_EQ(error_, "QVCM123 no channel");
}

}  // namespace
