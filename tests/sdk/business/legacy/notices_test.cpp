// The new notices against the QVCom double: what the query and the acknowledgement send, the
// records of built-in and configured codes, dropped codes, the output text, and the
// acknowledgement that waits for the caller's confirmation.
#include "sdk/business/legacy/notices.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "framework/config/t_ini_plus.h"
#include "framework/system/t_user_info.h"
#include "legacy_fixture.h"
#include "sdk/hostcall/global_var.h"

namespace {

using legacy_test::FailureOf;
using legacy_test::kComm;

// Scripts the double's replies per test, runs QueryNewNotices and then inspects both the output
// text and the returned hand-over. The hand-over carries the state between the two steps: passing
// it to ConfirmNoticeHandOver sends the acknowledgement, and until then the host has seen just the
// query. Which notices turn into records depends on the field widths and notice parameters set in
// the constructor, combined with the SDK_* formats of the base fixture. Replies for NTNFISQRZ are
// used up in the order they are scripted, so a query's reply must stand before that of its
// acknowledgement.
class NoticesTest : public legacy_test::LegacyFixture {
 protected:
  // The widths cut the notice data by position: "-1500.0010S" splits into TRSAMT "-1500.00",
  // CCYNBR "10" and SECRET "S". SECRET is absent from the SDK_DBTTRS format, so it must not show
  // up in the output.
  NoticesTest() {
    TUserInfo().SetUserNo("U0001");
    com_.DefineFields("NCDBTTRS", {{"TRSAMT", 8}, {"CCYNBR", 2}, {"SECRET", 1}});
    com_.DefineFields("NCDRTPAY", {{"ENDAMT", 5}, {"KEYVAL", 4}});
    com_.DefineFields("NCOWN", {{"A", 1}, {"B", 1}});
    // NCUNKNOWN is left out both here and in the field definitions, which is why its notices are
    // dropped. The lower-case mie checks that the flag names are matched by case.
    g_GlobalVar->SetNoticeParams({{"NCOWN", "x|MIE|y|IMG|"}, {"NCPLAIN", ""}, {"NCLOW", "|mie|"}});
  }

  // A reply of notices (serial, code, data) and the acknowledgement serial (none when empty).
  static std::string Reply(const std::vector<std::array<std::string, 3>>& notices,
                           const std::string& maximum) {
    std::string text = "[NTNFIDTAZ]\r\n";
    for (const auto& [serial, code, data] : notices) {
      text += "NTFCOD=" + code + " ;NTFDTA=" + data + " ;SQRNBR=" + serial + " ;\r\n";
    }
    // An empty maximum omits the whole section instead of sending an empty serial in it.
    if (!maximum.empty()) text += "[NTNFIMAXZ]\r\nSQRNBR=" + maximum + " ;\r\n";
    return text;
  }

  // Query and acknowledgement use the same section name, so a test tells them apart by index and
  // by the OPRTYP field.
  TIniPlus::Record SentRecord(size_t i) const {
    TIniPlus packet;
    packet.LoadStream(com_.Requests(kComm).at(i).text, false);
    TIniPlus::Record record;
    packet.GetProperty(record, "NTNFISQRZ", 0);
    return record;
  }
};

TEST_F(NoticesTest, NoticesAreDeliveredAndAcknowledgedOnlyAfterTheHandOver) {
  com_.On(kComm, "NTNFISQRZ")
      .Reply(Reply({{"101", "NCDBTTRS", "-1500.0010S"},
                    {"102", "NCUNKNOWN", "zz"},
                    {"103", "NCDRTPAY", "12.50A001"},
                    {"104", "NCOWN", "ab"},
                    {"105", "NCPLAIN", ""},
                    {"106", "NCLOW", ""}},
                   "106"))
      .Reply("[OK]\r\nA=1 ;\r\n");
  QVString text = "before";
  const NoticeHandOver handOver = QueryNewNotices(text);

  // One request at this point proves that the query does not acknowledge by itself.
  ASSERT_EQ(com_.Requests(kComm).size(), 1u);
  EXPECT_EQ(com_.Requests(kComm)[0].mode, 2007);
  const TIniPlus::Record query = SentRecord(0);
  EXPECT_EQ(query.at("USRNBR"), "U0001");
  EXPECT_EQ(query.at("SQRNBR"), "000000000000000000");
  EXPECT_EQ(query.at("RSV20Z").size(), 14u);
  EXPECT_EQ(query.count("OPRTYP"), 0u);

  // The minus of -1500.00 becomes AMTCDR=D and leaves the amount. In notice 103, ENDAMT and KEYVAL
  // come out as TRSAMT and ACCNBR, and MSGTYP is missing because SDK_DRTPAY does not list it.
  // Notice 102 gives no line.
  EXPECT_EQ(text, "AMTCDR=D ;C_CCYNBR=" + legacy_test::Cp936(u8"人民币") +
                      " ;MSGNBR=101 ;MSGTYP=NCDBTTRS ;TRSAMT=1500.00\r\n"
                      "ACCNBR=A001 ;MSGNBR=103 ;TRSAMT=12.50\r\n"
                      "A=a ;B=b ;IMGFLG=Y ;MIEFLG=Y ;MSGNBR=104 ;MSGTYP=NCOWN\r\n"
                      "MSGNBR=105 ;MSGTYP=NCPLAIN\r\n"
                      "MSGNBR=106 ;MSGTYP=NCLOW\r\n");
  // The serial to acknowledge is taken from NTNFIMAXZ, while delivered lists the notices that gave
  // a record, hence the gap at 102.
  EXPECT_TRUE(handOver.pending);
  EXPECT_EQ(handOver.acknowledgeUpTo, "106");
  EXPECT_EQ(handOver.delivered, (std::vector<QVString>{"101", "103", "104", "105", "106"}));

  ConfirmNoticeHandOver(handOver);
  ASSERT_EQ(com_.Requests(kComm).size(), 2u);
  const TIniPlus::Record ack = SentRecord(1);
  EXPECT_EQ(ack.at("OPRTYP"), "ACK");
  EXPECT_EQ(ack.at("SQRNBR"), "106");
  EXPECT_EQ(ack.at("USRNBR"), "U0001");
}

TEST_F(NoticesTest, AmountsOfTheDebitAndCreditNotices) {
  struct Case {
    std::string amount;
    std::string trsamt;
    std::string amtcdr;
  };
  // A minus anywhere makes the notice a debit, and the amount is what follows the first one:
  // "12-3" gives 3 and "--5" gives -5.
  for (const Case& c : {Case{"1500.00", "1500.00", "C"}, Case{"12-3", "3", "D"},
                        Case{"--5", "-5", "D"}, Case{"", "", "C"}}) {
    SCOPED_TRACE(c.amount);
    com_.Reset();
    // The amount fills the whole data, so no CCYNBR is cut out; C_CCYNBR then shows the bare code
    // 10 and not a currency name.
    com_.DefineFields("NCDBTTRS", {{"TRSAMT", c.amount.size()}});
    com_.On(kComm, "NTNFISQRZ").Reply(Reply({{"1", "NCDBTTRS", c.amount}}, "1"));
    QVString text;
    QueryNewNotices(text);
    // The output format keeps no blank field: an absent amount is left out.
    const std::string amount = c.trsamt.empty() ? "" : " ;TRSAMT=" + c.trsamt;
    EXPECT_EQ(text,
              "AMTCDR=" + c.amtcdr + " ;C_CCYNBR=10 ;MSGNBR=1 ;MSGTYP=NCDBTTRS" + amount + "\r\n");
  }
}

TEST_F(NoticesTest, NoNoticesLeaveTheTextAndNeedNoAcknowledgement) {
  // A maximum without any notice is not enough to make an acknowledgement pending.
  com_.On(kComm, "NTNFISQRZ").Reply("[NTNFIMAXZ]\r\nSQRNBR=9 ;\r\n");
  QVString text = "kept";
  const NoticeHandOver handOver = QueryNewNotices(text);
  EXPECT_EQ(text, "kept");
  EXPECT_FALSE(handOver.pending);
  ConfirmNoticeHandOver(handOver);
  EXPECT_EQ(com_.Requests(kComm).size(), 1u);
}

TEST_F(NoticesTest, OnlyDroppedNoticesStillNeedTheirAcknowledgement) {
  com_.On(kComm, "NTNFISQRZ").Reply(Reply({{"7", "NCUNKNOWN", ""}}, "")).Reply("[OK]\r\n");
  QVString text = "kept";
  const NoticeHandOver handOver = QueryNewNotices(text);
  // Unlike a reply without notices, one whose notices are all dropped empties the text.
  EXPECT_EQ(text, "");
  EXPECT_TRUE(handOver.pending);
  EXPECT_TRUE(handOver.delivered.empty());
  // Without NTNFIMAXZ the acknowledgement carries an empty serial.
  ConfirmNoticeHandOver(handOver);
  EXPECT_EQ(SentRecord(1).at("SQRNBR"), "");
}

TEST_F(NoticesTest, FailuresOfEitherExchangeRaise) {
  // The three outcomes serve the failing query, the repeated query and the refused
  // acknowledgement, in that order.
  com_.On(kComm, "NTNFISQRZ")
      .Fail("no service")
      .Reply(Reply({{"1", "NCOWN", "ab"}}, "1"))
      .Fail("ack refused");
  QVString text = "kept";
  EXPECT_EQ(FailureOf([&] { QueryNewNotices(text); }), "no service");
  EXPECT_EQ(text, "kept");
  const NoticeHandOver handOver = QueryNewNotices(text);
  EXPECT_EQ(FailureOf([&] { ConfirmNoticeHandOver(handOver); }), "ack refused");
}

}  // namespace
