// The pay-record transaction and the payment results against the QVCom double: what a group
// sends, the own-bank payee's branch by city (the city marker found character by character in
// the active charset), host failures, and the completion of result records.
#include "sdk/business/legacy/pay_records.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/fake_language_layer.h"
#include "framework/config/t_ini_plus.h"
#include "legacy_fixture.h"

namespace {

using legacy_test::Cp936;
using legacy_test::FailureOf;
using legacy_test::kComm;

// Covers the way of a payment group to the host and back. SendPayRecords completes the caller's
// records, splits them over two sections of one packet, and finishes the host's result records
// from the requests they belong to; the fixture's tests read both sides of that exchange. The
// PayResultsTest cases call CompletePayResults directly and need no fixture, because it works on
// the lists it is given. Requests and results are paired by SQRNBR.
class PayRecordsTest : public legacy_test::LegacyFixture {
 protected:
  TIniPlus SentPacket(size_t i) const {
    TIniPlus packet;
    packet.LoadStream(com_.Requests(kComm).at(i).text, false);
    return packet;
  }
};

TEST_F(PayRecordsTest, AGroupGoesOutInOneTransactionSplitByBRDNBR) {
  // The first result has an error text but no status and belongs to request 2; the second has a
  // serial that no request uses.
  com_.On(kComm, "NTOPRPAY")
      .Reply(
          "[NTOPRRTNZ]\r\nSQRNBR=0000000002 ;REQSTS= ;ERRTXT=bad ;YURREF=host ;\r\n"
          "SQRNBR=0000000009 ;REQSTS=NTE ;\r\n");
  PayRecordList records = {{{"SQRNBR", "0000000001"}, {"YURREF", "A"}, {"CRTBBK", "kept"}},
                           {{"SQRNBR", "0000000002"}, {"YURREF", "B"}, {"BRDNBR", "B1"}},
                           {{"SQRNBR", "0000000003"}, {"YURREF", "C"}}};
  std::string error = "untouched";
  PayRecordList results(1);
  // The return value 0 stands for a completed exchange, even though one of the results reports a
  // failed payment.
  EXPECT_EQ(SendPayRecords("NTOPRPAY", "00003", records, error, results), 0);
  EXPECT_EQ(error, "untouched");

  TIniPlus sent = SentPacket(0);
  EXPECT_EQ(com_.Requests(kComm)[0].mode, 2002);
  EXPECT_EQ(sent["NTOPRMODX"], (PayRecordList{{{"BUSMOD", "00003"}}}));
  // Records without BRDNBR go to NTOPRPAYX, the one with it to NTOPDPAYX.
  ASSERT_EQ(sent["NTOPRPAYX"].size(), 2u);
  // BRDNBR, BRDTYP, CRTBNK and DPYFLG were added on the way. CRTBBK stays as given because the
  // payee's bank is not the own bank.
  EXPECT_EQ(sent["NTOPRPAYX"][0], (PayRecord{{"BRDNBR", ""},
                                             {"BRDTYP", "005"},
                                             {"CRTBBK", "kept"},
                                             {"CRTBNK", ""},
                                             {"DPYFLG", "Y"},
                                             {"SQRNBR", "0000000001"},
                                             {"YURREF", "A"}}));
  EXPECT_EQ(sent["NTOPRPAYX"][1]["YURREF"], "C");
  ASSERT_EQ(sent["NTOPDPAYX"].size(), 1u);
  EXPECT_EQ(sent["NTOPDPAYX"][0]["BRDNBR"], "B1");

  ASSERT_EQ(results.size(), 2u);
  // An empty status with an error text becomes FIN with flag F, and the host's YURREF gives way to
  // the request's B.
  EXPECT_EQ(results[0]["REQSTS"], "FIN");
  EXPECT_EQ(results[0]["RTNFLG"], "F");
  EXPECT_EQ(results[0]["YURREF"], "B");
  EXPECT_EQ(results[1]["REQSTS"], "NTE");
  // Serial 9 matches no request, so no reference is filled in.
  EXPECT_EQ(results[1].count("YURREF"), 0u);
}

TEST_F(PayRecordsTest, AnOwnBankPayeeTakesTheBranchOfItsCity) {
  // A reply without NTOPRRTNZ still counts as success and yields no results.
  com_.On(kComm, "NTOPDPAY").Always().Reply("[OTHER]\r\nA=1 ;\r\n");
  struct Case {
    std::string bank;
    std::string province;
    std::string city;
    std::string branch;
  };
  // In the first case the district is not in the branch table, so 11 can only come from the
  // province. An unknown city clears the given branch, while another bank's record keeps it.
  for (const Case& c : {Case{Cp936(u8"远帆银行"), Cp936(u8"北京市"), Cp936(u8"东城区"), "11"},
                        Case{Cp936(u8"远帆银行"), Cp936(u8"广东省"), Cp936(u8"深圳市"), "75"},
                        Case{Cp936(u8"远帆银行"), Cp936(u8"广东省"), Cp936(u8"深圳"), "75"},
                        Case{Cp936(u8"远帆银行"), Cp936(u8"广东省"), Cp936(u8"某市"), ""},
                        Case{"Other bank", Cp936(u8"广东省"), Cp936(u8"深圳市"), "given"}}) {
    SCOPED_TRACE(c.branch);
    PayRecordList records = {{{"CRTBNK", c.bank},
                              {"CRTPVC", c.province},
                              {"CRTCTY", c.city},
                              {"CRTBBK", "given"},
                              {"BRDNBR", "B"}}};
    std::string error;
    PayRecordList results;
    EXPECT_EQ(SendPayRecords("NTOPDPAY", "00003", records, error, results), 0);
    // The branch is written into the caller's own record, not just into the packet.
    EXPECT_EQ(records[0]["CRTBBK"], c.branch);
    EXPECT_TRUE(results.empty());
  }
}

TEST_F(PayRecordsTest, TheCityMarkerIsFoundCharacterByCharacter) {
  EXPECT_EQ(CityWithoutMarker(Cp936(u8"深圳市")), Cp936(u8"深圳"));
  // A name that begins with the marker is returned whole; cutting there would leave nothing.
  EXPECT_EQ(CityWithoutMarker(Cp936(u8"市中区")), Cp936(u8"市中区"));
  EXPECT_EQ(CityWithoutMarker("ab"), "ab");
  // The trail byte CA of one character and the lead byte D0 of the next are no marker.
  const std::string straddling = "\xB0\xCA\xD0\xA1";
  // A plain byte search would hit at offset 1 and leave the lone lead byte B0.
  EXPECT_EQ(CityWithoutMarker(straddling), straddling);

  // From here to the end of the scope the active code page is 950, so the marker has to be looked
  // for in its Big5 form.
  ScopedLanguageLayer big5(std::make_shared<FakeLanguageLayer>(950));
  EXPECT_EQ(CityWithoutMarker(platform::Cp950(u8"深圳市")), platform::Cp950(u8"深圳"));
}

TEST_F(PayRecordsTest, AHostFailureReturnsItsTextAndLeavesTheResults) {
  com_.On(kComm, "NTOPRGPY").Fail("QVCM176 broken line");
  PayRecordList records(2);
  std::string error;
  PayRecordList results(1, PayRecord{{"OLD", "1"}});
  // A host failure is reported by the return value and the error text, not by an exception, and
  // the earlier results survive.
  EXPECT_EQ(SendPayRecords("NTOPRGPY", "00001", records, error, results), -9);
  EXPECT_EQ(error, "QVCM176 broken line");
  EXPECT_EQ(results, (PayRecordList{{{"OLD", "1"}}}));
  // An empty mode is refused by exception before anything is sent, so the request count stays at
  // one.
  EXPECT_EQ(FailureOf([&] { SendPayRecords("NTOPRGPY", "", records, error, results); }), "SDK0068");
  EXPECT_EQ(com_.Requests(kComm).size(), 1u);
}

TEST(PayResultsTest, FailureResultsOnlyWhenTheHostReturnedNone) {
  const PayRecordList requests = {
      {{"SQRNBR", "1"}, {"YURREF", "A"}}, {{"SQRNBR", "2"}, {"YURREF", "B"}}, {{"YURREF", "C"}}};
  PayRecordList results;
  // With neither results nor an error text there is nothing to report, and the list stays empty.
  CompletePayResults(requests, results, "");
  EXPECT_TRUE(results.empty());
  CompletePayResults(requests, results, "X");
  ASSERT_EQ(results.size(), 3u);
  // The failure record copies what its request has; this request has no SQRNBR, so the record has
  // none either.
  EXPECT_EQ(results[2],
            (PayRecord{{"REQSTS", "FIN"}, {"RTNFLG", "F"}, {"YURREF", "C"}, {"ERRTXT", "X"}}));
  // The list is no longer empty, so a second call adds no further failure records.
  CompletePayResults(requests, results, "Y");
  EXPECT_EQ(results.size(), 3u);
}

TEST(PayResultsTest, ResultsTakeStatusAndTheFirstMatchingReference) {
  // Requests A and B share serial 1 on purpose: the result must take the reference of A, the
  // first.
  const PayRecordList requests = {
      {{"SQRNBR", "1"}, {"YURREF", "A"}}, {{"SQRNBR", "1"}, {"YURREF", "B"}}, {{"YURREF", "C"}}};
  PayRecordList results = {{{"SQRNBR", "1"}, {"YURREF", "host"}},
                           {{"REQSTS", "FIN"}, {"ERRTXT", "e"}, {"RTNFLG", "S"}},
                           {{"SQRNBR", "7"}, {"YURREF", "host"}}};
  CompletePayResults(requests, results, "ignored");
  // Missing ERRTXT and REQSTS are added as empty fields. With no error text the empty status is
  // not turned into FIN, and no RTNFLG appears.
  EXPECT_EQ(results[0],
            (PayRecord{{"ERRTXT", ""}, {"REQSTS", ""}, {"SQRNBR", "1"}, {"YURREF", "A"}}));
  // No SQRNBR matches the request without one; a given status keeps its flag.
  EXPECT_EQ(results[1]["YURREF"], "C");
  EXPECT_EQ(results[1]["RTNFLG"], "S");
  EXPECT_EQ(results[2]["YURREF"], "host");
}

}  // namespace
