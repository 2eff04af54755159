// The order status query against the QVCom double: the merchant check, the completed criteria,
// the reply echoed back while it holds order records (with its bound), and the merge of order
// and bill records of the same reply.
#include "sdk/business/legacy/order_status.h"

#include <gtest/gtest.h>

#include <string>

#include "framework/system/t_corp_info.h"
#include "framework/system/t_user_info.h"
#include "legacy_fixture.h"

namespace {

using legacy_test::FailureOf;
using legacy_test::kComm;

// Drives QueryOrderStatus through scripted NTORDSTS replies and compares the packets sent with the
// records returned. The query completes the criteria, sends them, and then sends each reply back
// for as long as it contains NTORDSTSZ records. Status records become the result, and orders and
// bills are joined to them by SEQNBR and SUBSEQ within one reply. The constructor makes the user a
// merchant with a number, since the query refuses to start without both.
class OrderStatusTest : public legacy_test::LegacyFixture {
 protected:
  OrderStatusTest() {
    TUserInfo().SetMchUser(true);
    TCorpInfo().SetYurMch("M001");
  }
  // BEGSEQ is the one field the query demands. INQTYP and BEGMCH hold values that must be
  // overwritten, and OTHER one that must pass through.
  static QVProperty Criteria() {
    QVProperty criteria;
    criteria["BEGSEQ"] = "100";
    criteria["INQTYP"] = "Z";
    criteria["BEGMCH"] = "caller";
    criteria["OTHER"] = "o";
    return criteria;
  }
};

TEST_F(OrderStatusTest, TheReplyIsEchoedWhileItHoldsOrdersAndMergedReplyByReply) {
  // Two orders share the key 1/1 to show which one is used, the bill belongs to 1/2, and the third
  // status record has no key at all.
  const std::string first =
      "[NTMRVSTSY]\r\nSEQNBR=1 ;SUBSEQ=1\r\nSEQNBR=1 ;SUBSEQ=2\r\nSTATE=none\r\n"
      "[NTORDSTSZ]\r\nSEQNBR=1 ;SUBSEQ=1 ;CCYNBR=10 ;ENDAMT=5.00\r\n"
      "SEQNBR=1 ;SUBSEQ=1 ;CCYNBR=32\r\n"
      "[NTB2BECDZ]\r\nSEQNBR=1 ;SUBSEQ=2 ;BILNBR=B1\r\n";
  const std::string second = "[NTORDSTSZ]\r\nSEQNBR=2 ;SUBSEQ=1\r\n";
  // Without NTORDSTSZ this reply ends the exchange.
  const std::string last = "[NTMRVSTSY]\r\nSEQNBR=2 ;SUBSEQ=1\r\n";
  com_.On(kComm, "NTORDSTS").Reply(first).Reply(second).Reply(last);
  QVProperty criteria = Criteria();
  QVPropertyVector records;
  records.push_back(QVProperty("OLD=1"));
  QueryOrderStatus(criteria, records);

  ASSERT_EQ(com_.Requests(kComm).size(), 3u);
  // The merchant number replaces the caller's BEGMCH, and the missing ENDSEQ is copied from
  // BEGSEQ.
  EXPECT_EQ(SentTexts()[0],
            "[NTORDSTSX]\r\nBEGMCH=M001 ;BEGSEQ=100 ;BEGSUB= ;ENDMCH=M001 ;ENDSEQ=100 ;ENDSUB= ;"
            "INQTYP=B ;OTHER=o\r\n");
  // The echo is the parsed packet written out again, so it is compared with that form and not with
  // the raw reply.
  QVIniPlus parsed;
  parsed.Parse(first);
  EXPECT_EQ(SentTexts()[1], parsed.ToString());
  parsed.Parse(second);
  EXPECT_EQ(SentTexts()[2], parsed.ToString());

  // Three status records come from the first reply, none from the second and one from the last.
  // OLD=1 is gone.
  ASSERT_EQ(records.size(), 4u);
  // The first matching order wins, so the currency is 10 and not 32. Order fields get the prefix
  // ORD and bill fields BIL.
  EXPECT_EQ(records[0]["ORDCCYNBR"], "10");
  EXPECT_EQ(records[0]["ORDENDAMT"], "5.00");
  EXPECT_EQ(records[0]["ORDREFORD"], "");
  EXPECT_FALSE(records[0].ContainsKey("BILBILNBR"));
  EXPECT_EQ(records[1]["BILBILNBR"], "B1");
  EXPECT_FALSE(records[1].ContainsKey("ORDCCYNBR"));
  EXPECT_EQ(records[2].ToString(" ;", false, true), "SEQNBR= ;STATE=none");
  // Orders of the second reply never match status records of the third.
  EXPECT_EQ(records[3].ToString(" ;", false, true), "SEQNBR=2 ;SUBSEQ=1");
}

TEST_F(OrderStatusTest, MerchantAndSequenceChecksComeFirst) {
  QVProperty criteria = Criteria();
  QVPropertyVector records;
  records.push_back(QVProperty("OLD=1"));
  // The missing sequence is found after the records have been emptied.
  criteria.erase("BEGSEQ");
  EXPECT_EQ(FailureOf([&] { QueryOrderStatus(criteria, records); }), "SDK0136");
  EXPECT_TRUE(records.empty());

  records.push_back(QVProperty("OLD=1"));
  // BEGSEQ is still missing here, so SDK0135 shows that the merchant check runs first, and the
  // record left in place shows that it runs before the emptying.
  TUserInfo().SetMchUser(false);
  EXPECT_EQ(FailureOf([&] { QueryOrderStatus(criteria, records); }), "SDK0135");
  EXPECT_EQ(records.size(), 1u);
  TUserInfo().SetMchUser(true);
  TCorpInfo().SetYurMch("");
  EXPECT_EQ(FailureOf([&] { QueryOrderStatus(criteria, records); }), "SDK0135");
  EXPECT_TRUE(com_.Requests(kComm).empty());
}

TEST_F(OrderStatusTest, AnEchoThatNeverEndsIsStopped) {
  const std::string orders = "[NTORDSTSZ]\r\nSEQNBR=1\r\n";
  com_.On(kComm, "NTORDSTS").Always().Reply(orders);
  QVProperty criteria = Criteria();
  QVPropertyVector records;
  // The second reply equals the first, which is taken as an echo without progress and stops the
  // loop after two requests.
  EXPECT_EQ(FailureOf([&] { QueryOrderStatus(criteria, records); }), "SDK0190  ;NTORDSTS");
  EXPECT_EQ(com_.Requests(kComm).size(), 2u);
  EXPECT_TRUE(records.empty());

  com_.Reset();
  // These replies differ from one another, so the repeat check stays quiet and the limit of three
  // exchanges ends the loop.
  SetSetting("HostCallExchangeLimit", "3");
  com_.On(kComm, "NTORDSTS")
      .Reply("[NTORDSTSZ]\r\nSEQNBR=1\r\n")
      .Reply("[NTORDSTSZ]\r\nSEQNBR=2\r\n")
      .Reply("[NTORDSTSZ]\r\nSEQNBR=3\r\n");
  EXPECT_EQ(FailureOf([&] { QueryOrderStatus(criteria, records); }), "SDK0189  ;NTORDSTS ;3");
  EXPECT_EQ(com_.Requests(kComm).size(), 3u);

  com_.Reset();
  com_.On(kComm, "NTORDSTS").Fail("host down");
  EXPECT_EQ(FailureOf([&] { QueryOrderStatus(criteria, records); }), "host down");
}

}  // namespace
