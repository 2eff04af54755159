// The payment information query against the QVCom double: the completed criteria, the checks
// before any host call, the list over continuation calls with its bound, and the details in
// batches of 500 with their display texts.
#include "sdk/business/legacy/payment_information.h"

#include <gtest/gtest.h>

#include <string>

#include "framework/config/t_ini_plus.h"
#include "legacy_fixture.h"

namespace {

using legacy_test::FailureOf;
using legacy_test::kComm;

// Follows QueryPaymentInfo through its two stages. It completes and checks the criteria, pages
// through NTQRYSTL with a continuation key until a page comes without one, and then asks NTSTLINF
// for the details of the gathered request numbers in batches. The tests script both calls
// separately and count requests to see where a query stopped. The display texts of the details are
// looked up in the parameter and company tables that the base fixture loads.
class PaymentInformationTest : public legacy_test::LegacyFixture {
 protected:
  // The span is the longest allowed: 31 + 29 + 31 + 9 = 100 days with both ends counted, 2020
  // being a leap year.
  static PayRecord Criteria() { return {{"BGNDAT", "20200101"}, {"ENDDAT", "20200409"}}; }
  TIniPlus SentPacket(size_t i) const {
    TIniPlus packet;
    packet.LoadStream(com_.Requests(kComm).at(i).text, false);
    return packet;
  }
  // A list page of request numbers first.. first+count-1 and its continuation key.
  static std::string ListPage(int first, int count, const std::string& key) {
    std::string page = "[NTSTLLSTZ]\r\n";
    for (int i = first; i < first + count; ++i) page += "REQNBR=" + std::to_string(i) + " ;\r\n";
    // Leaving out NTSTLCTNY marks the last page.
    if (!key.empty()) page += "[NTSTLCTNY]\r\nCTNDTA=" + key + " ;\r\n";
    return page;
  }
};

TEST_F(PaymentInformationTest, CriteriaAreCompletedAndTheListGathersEveryPage) {
  com_.On(kComm, "NTQRYSTL")
      .Reply(ListPage(1, 2, "K1"))
      .Reply(ListPage(3, 1, "K2"))
      .Reply(ListPage(4, 1, ""));
  // C404 is not in the company table, and C_GRPBBK comes without a GRPBBK field beside it; both
  // serve the checks on empty display texts below.
  com_.On(kComm, "NTSTLINF")
      .Reply(
          "[NTSTLINFZ]\r\nREQNBR=1 ;BUSCOD=N02030 ;CCYNBR=10 ;DBTBBK=75 ;DBTREL=C001 ;"
          "CRTREL=C404 ;STLCHN=F ;REQSTS=FIN ;RTNFLG=S ;C_GRPBBK=host ;\r\n");
  PayRecord criteria = Criteria();
  PayRecordList results(1);
  QueryPaymentInfo(criteria, results);

  const PayRecordList sentCriteria = SentPacket(0)["NTQRYSTLX"];
  // Apart from the two dates, the values are defaults for fields the caller left out.
  EXPECT_EQ(sentCriteria.at(0), (PayRecord{{"AUTSTR", "ACKBNKNTEAUTFIN"},
                                           {"BGNDAT", "20200101"},
                                           {"BUSCOD", "******"},
                                           {"DATFLG", "A"},
                                           {"ENDDAT", "20200409"},
                                           {"MAXAMT", "9999999999999.99"},
                                           {"MINAMT", "0.00"},
                                           {"OPRLGN", std::string(30, '*')},
                                           {"PCKFLG", "N"},
                                           {"REFKEY", ""},
                                           {"RTNFLG", ""},
                                           {"RTNSTR", "SRFDCB"},
                                           {"YURREF", ""}}));
  // The first call sends an empty key, and the later ones send the key of the page before.
  EXPECT_EQ(SentPacket(0)["NTSTLCTNY"].at(0).at("CTNDTA"), "");
  EXPECT_EQ(SentPacket(1)["NTSTLCTNY"].at(0).at("CTNDTA"), "K1");
  EXPECT_EQ(SentPacket(2)["NTSTLCTNY"].at(0).at("CTNDTA"), "K2");
  // Three list calls and one detail call, which carries the 2 + 1 + 1 = 4 request numbers of all
  // pages.
  ASSERT_EQ(com_.Requests(kComm).size(), 4u);
  EXPECT_EQ(SentPacket(3)["NTSTLINFX"].size(), 4u);

  ASSERT_EQ(results.size(), 1u);
  const PayRecord& detail = results[0];
  EXPECT_EQ(detail.at("C_BUSCOD"), "Payment");
  EXPECT_EQ(detail.at("C_CCYNBR"), legacy_test::Cp936(u8"人民币"));
  EXPECT_EQ(detail.at("C_DBTBBK"), legacy_test::Cp936(u8"深圳"));
  EXPECT_EQ(detail.at("C_DBTREL"), "Acme");
  // An unknown code gives an empty text, not the code itself.
  EXPECT_EQ(detail.at("C_CRTREL"), "");
  EXPECT_EQ(detail.at("C_STLCHN"), "Fast");
  EXPECT_EQ(detail.at("C_REQSTS"), "Finished");
  EXPECT_EQ(detail.at("C_RTNFLG"), "Success");
  // The host's own C_GRPBBK is overwritten, since the text is derived from a code that the record
  // does not have.
  EXPECT_EQ(detail.at("C_GRPBBK"), "");
}

TEST_F(PaymentInformationTest, AReturnFlagNarrowsTheStatuses) {
  com_.On(kComm, "NTQRYSTL").Reply(ListPage(0, 0, ""));
  PayRecord criteria = Criteria();
  criteria["RTNFLG"] = "F";
  PayRecordList results;
  QueryPaymentInfo(criteria, results);
  // The completion works on the caller's record, so the narrowed values can be read from it after
  // the call.
  EXPECT_EQ(criteria["AUTSTR"], "FIN");
  EXPECT_EQ(criteria["RTNSTR"], "F");
  // No payment: no detail call.
  EXPECT_EQ(com_.Requests(kComm).size(), 1u);
  EXPECT_TRUE(results.empty());
}

TEST_F(PaymentInformationTest, CriteriaChecksRunBeforeAnyHostCall) {
  struct Case {
    PayRecord changes;
    std::string message;  // empty: passes
  };
  // With both amounts malformed the minimum is reported first. 10.5 and 10.50 count as equal, so
  // amounts are compared by value and not as text. 20200410 would be day 101 and is refused with
  // the limit of 100 in the message.
  const Case cases[] = {
      {{{"MINAMT", "1.001"}, {"MAXAMT", "x"}}, "SDK0004"},
      {{{"MAXAMT", "1,000"}}, "SDK0005"},
      {{{"MINAMT", "10.01"}, {"MAXAMT", "10.00"}}, "SDKBP05"},
      {{{"MINAMT", "10.5"}, {"MAXAMT", "10.50"}}, ""},
      {{{"DATFLG", "C"}}, "QVCO014"},
      {{{"ENDDAT", "20200410"}}, "QVCO018  ;100"},
      {{{"ENDDAT", "20191231"}}, "QVCO017"},
  };
  for (const Case& c : cases) {
    // Clears the requests of the previous case, so that the count below belongs to this one.
    com_.Reset();
    com_.On(kComm, "NTQRYSTL").Reply(ListPage(0, 0, ""));
    PayRecord criteria = Criteria();
    for (const auto& [field, value] : c.changes) criteria[field] = value;
    PayRecordList results;
    EXPECT_EQ(FailureOf([&] { QueryPaymentInfo(criteria, results); }),
              c.message.empty() ? "no exception" : c.message);
    EXPECT_EQ(com_.Requests(kComm).size(), c.message.empty() ? 1u : 0u);
  }
}

TEST_F(PaymentInformationTest, DetailsGoInBatchesOf500) {
  // 1001 numbers need batches of 500, 500 and 1, which makes four requests with the list call.
  com_.On(kComm, "NTQRYSTL").Reply(ListPage(1, 1001, ""));
  com_.On(kComm, "NTSTLINF").Always().Reply("[NTSTLINFZ]\r\nREQNBR=x ;\r\n");
  PayRecord criteria = Criteria();
  PayRecordList results;
  QueryPaymentInfo(criteria, results);
  ASSERT_EQ(com_.Requests(kComm).size(), 4u);
  EXPECT_EQ(SentPacket(1)["NTSTLINFX"].size(), 500u);
  EXPECT_EQ(SentPacket(2)["NTSTLINFX"].at(0).at("REQNBR"), "501");
  EXPECT_EQ(SentPacket(3)["NTSTLINFX"].size(), 1u);
  // The scripted reply holds one detail per batch, and the three are gathered in one list.
  EXPECT_EQ(results.size(), 3u);
}

TEST_F(PaymentInformationTest, TheListLoopIsBoundedAndAHostFailureEndsTheQuery) {
  SetSetting("HostCallExchangeLimit", "2");
  // The keys differ, so the loop goes on until the limit of two exchanges is reached while the
  // second page still asks for more.
  com_.On(kComm, "NTQRYSTL").Reply(ListPage(1, 1, "K1")).Reply(ListPage(2, 1, "K2"));
  PayRecord criteria = Criteria();
  PayRecordList results(1);
  EXPECT_EQ(FailureOf([&] { QueryPaymentInfo(criteria, results); }), "SDK0189  ;NTQRYSTL ;2");
  EXPECT_EQ(com_.Requests(kComm).size(), 2u);

  com_.Reset();
  // The page contents differ here but the key repeats, and that alone ends the loop with SDK0190.
  com_.On(kComm, "NTQRYSTL").Reply(ListPage(1, 1, "K1")).Reply(ListPage(2, 1, "K1"));
  EXPECT_EQ(FailureOf([&] { QueryPaymentInfo(criteria, results); }), "SDK0190  ;NTQRYSTL");

  com_.Reset();
  com_.On(kComm, "NTQRYSTL").Reply(ListPage(1, 1, ""));
  com_.On(kComm, "NTSTLINF").Fail("detail refused");
  EXPECT_EQ(FailureOf([&] { QueryPaymentInfo(criteria, results); }), "detail refused");
  EXPECT_TRUE(results.empty());
}

}  // namespace
