// Payment submission against the QVCom double: the transaction chosen by business code, the
// business mode, the package limit, the checks before anything is sent, and the results of the
// pairs, with the threshold of 30 records applied only to the parts the host took.
#include "sdk/business/legacy/payment_submission.h"

#include <gtest/gtest.h>

#include <string>

#include "framework/config/t_ini_plus.h"
#include "legacy_fixture.h"

namespace {

using legacy_test::FailureOf;
using legacy_test::kComm;
using legacy_test::ValidPayRecord;

// The helpers here cover both ends of a submission: Records builds the input, Results builds the
// text the double answers with, and SentPacket parses what was sent back into sections.
class PaymentSubmissionTest : public legacy_test::LegacyFixture {
 protected:
  // n valid records; the first `with` of them carry a BRDNBR.
  static PayRecordList Records(size_t n, size_t with = 0) {
    // The references run REF0, REF1 and so on. They must differ, because a repeated YURREF fails
    // the record checks.
    PayRecordList records;
    for (size_t i = 0; i < n; ++i) {
      PayRecord record = ValidPayRecord("REF" + std::to_string(i));
      // The value is never empty, since an empty BRDNBR would put the record among those without
      // one.
      if (i < with) record["BRDNBR"] = "B" + std::to_string(i);
      records.push_back(record);
    }
    return records;
  }
  // A reply with one result record per sequence number.
  static std::string Results(size_t first, size_t count) {
    // The first number is one-based, like the SQRNBR values that are sent. A count of 0 gives the
    // section header with no records.
    std::string text = "[NTOPRRTNZ]\r\n";
    for (size_t i = first; i < first + count; ++i) {
      // Sixteen characters hold the ten zero-padded digits and the terminating null, so 1 becomes
      // 0000000001.
      char sequence[16];
      std::snprintf(sequence, sizeof(sequence), "%010zu", i);
      text += std::string("SQRNBR=") + sequence + " ;REQSTS=NTE ;\r\n";
    }
    return text;
  }
  TIniPlus SentPacket(size_t i) const {
    // The at() call throws when fewer requests were recorded, so a missing request ends the test
    // instead of reading past the list.
    TIniPlus packet;
    packet.LoadStream(com_.Requests(kComm).at(i).text, false);
    return packet;
  }
};

TEST_F(PaymentSubmissionTest, DirectPaymentsUseTheDefaultModeAndTheirPair) {
  // The two reply records carry numbers 1 and 2 and no reference. REF1 in the second result
  // therefore has to come from the submitted record with the same number.
  com_.On(kComm, "NTOPRDPY").Reply(Results(1, 2));
  PayRecordList results;
  std::string error;
  EXPECT_EQ(SubmitPayments(results, error, Records(2), {{"BUSCOD", "N02031"}}), 0);
  ASSERT_EQ(com_.Requests(kComm).size(), 1u);
  // The summary names no business mode, so 00001 is the default for this business code.
  EXPECT_EQ(SentPacket(0)["NTOPRMODX"], (PayRecordList{{{"BUSMOD", "00001"}}}));
  ASSERT_EQ(results.size(), 2u);
  EXPECT_EQ(results[1]["YURREF"], "REF1");
}

TEST_F(PaymentSubmissionTest, TheBusinessModeAndItsFailures) {
  struct Case {
    // The expected result decides how mode is read: as the mode sent when it is 0, otherwise as
    // the error text.
    PayRecord summary;
    std::string mode;  // sent mode, or the error text
    int result;
  };
  // An explicit BUSMOD wins even beside an alias that resolves to nothing. Without it the alias
  // must resolve, as pay does to 00003. N02030 with neither is refused, so it has no default as
  // N02031 has, and a lower-case or empty business code is refused as a code.
  const Case cases[] = {
      {{{"BUSCOD", "N02041"}, {"BUSMOD", "00007"}, {"MODALS", "nothing"}}, "00007", 0},
      {{{"BUSCOD", "N02041"}, {"MODALS", "nothing"}}, "SDK0069", -3},
      {{{"BUSCOD", "N02030"}, {"MODALS", "pay"}}, "00003", 0},
      {{{"BUSCOD", "N02030"}}, "SDK0069", -3},
      {{{"BUSCOD", "n02030"}}, "SDK0072", -3},
      {{{"BUSCOD", ""}}, "SDK0072", -3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    // SentPacket(0) and the check for no requests both refer to the current case, so requests from
    // the case before must be gone.
    com_.Reset();
    // No transaction code is given here, because the cases use business codes that lead to
    // different transactions.
    com_.On(kComm).Always().Reply(Results(1, 1));
    PayRecordList results;
    std::string error;
    EXPECT_EQ(SubmitPayments(results, error, Records(1), c.summary), c.result);
    if (c.result == 0) {
      EXPECT_EQ(SentPacket(0)["NTOPRMODX"][0]["BUSMOD"], c.mode);
    } else {
      EXPECT_EQ(error, c.mode);
      EXPECT_TRUE(com_.Requests(kComm).empty());
    }
  }
}

TEST_F(PaymentSubmissionTest, ThePackageLimit) {
  // The script would answer repeated calls, so the request count at the end is what proves that
  // the refused batches were not sent.
  com_.On(kComm, "NTOPRPAY").Always().Reply("[OK]\r\nA=1 ;\r\n");
  const PayRecord summary = {{"BUSCOD", "N02030"}, {"BUSMOD", "00003"}};
  PayRecordList results;
  std::string error;
  EXPECT_EQ(SubmitPayments(results, error, Records(100), summary), 0);
  // 100 records pass and 101 do not. The limit itself follows the message id as its parameter.
  EXPECT_EQ(SubmitPayments(results, error, Records(101), summary), -3);
  EXPECT_EQ(error, "SDK0071  ;100");
  // An empty batch is refused with the same result as one that is too large.
  EXPECT_EQ(SubmitPayments(results, error, {}, summary), -3);
  EXPECT_EQ(com_.Requests(kComm).size(), 1u);
}

TEST_F(PaymentSubmissionTest, ARecordThatFailsItsChecksStopsTheBatch) {
  PayRecordList records = Records(3);
  // The third record repeats the reference of the first, which makes it the failing one.
  records[2]["YURREF"] = "REF0";
  PayRecordList results;
  std::string error;
  EXPECT_EQ(SubmitPayments(results, error, records, {{"BUSCOD", "N02040"}, {"BUSMOD", "1"}}), -3);
  // The result list holds the failing record alone, and its SQRNBR is its one-based position, 3,
  // in the batch.
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0]["SQRNBR"], "0000000003");
  EXPECT_TRUE(com_.Requests(kComm).empty());
}

TEST_F(PaymentSubmissionTest, TheResultsOfThePairs) {
  struct Case {
    std::string name;
    size_t without;
    size_t with;
    bool rRefused;
    bool dRefused;
    size_t results;
    size_t failures;  // the first results that are failure records
  };
  // Up to 30 accepted records return their results, while 31, or 20 + 40 = 60, return none.
  // Refused records do not count towards the 30: with 31 refused and 3 accepted, the accepted part
  // is 3, so all 34 results come back.
  const Case cases[] = {
      {"30 accepted", 30, 0, false, false, 30, 0},
      {"31 accepted", 31, 0, false, false, 0, 0},
      {"20 and 40 accepted", 20, 40, false, false, 0, 0},
      {"five refused, three accepted", 5, 3, true, false, 8, 5},
      {"31 refused, three accepted", 31, 3, true, false, 34, 31},
      {"three accepted, 31 refused", 3, 31, false, true, 34, 31},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    com_.Reset();
    const size_t n = c.without + c.with;
    auto r = com_.On(kComm, "NTOPRPAY");
    // Numbers are given over the whole batch before it is split. Records puts those with a BRDNBR
    // first, so for 20 and 40 the D part answers 1 to 40 and the R part 41 to 60.
    c.rRefused ? r.Fail("R refused") : r.Reply(Results(c.with + 1, c.without));
    auto d = com_.On(kComm, "NTOPDPAY");
    c.dRefused ? d.Fail("D refused") : d.Reply(Results(1, c.with));
    PayRecordList results;
    std::string error;
    // The result stays 0 when one part is refused, because the other part was accepted.
    EXPECT_EQ(SubmitPayments(results, error, Records(n, c.with),
                             {{"BUSCOD", "N02030"}, {"BUSMOD", "00003"}}),
              0);
    ASSERT_EQ(results.size(), c.results);
    for (size_t i = 0; i < results.size(); ++i) {
      // Results of the R part come before those of the D part. A refused R part fills the front,
      // and a refused D part the back: with 34 results and 31 failures, those from index 3 on.
      const bool failure = c.rRefused ? i < c.failures : i >= results.size() - c.failures;
      if (failure) {
        EXPECT_EQ(results[i]["RTNFLG"], "F") << i;
        EXPECT_EQ(results[i]["ERRTXT"], c.rRefused ? "R refused" : "D refused") << i;
        // A failure record is made for a refused part and carries no sequence number.
        EXPECT_EQ(results[i].count("SQRNBR"), 0u);
      } else {
        EXPECT_EQ(results[i]["REQSTS"], "NTE") << i;
      }
    }
  }
}

TEST_F(PaymentSubmissionTest, EveryPartRefusedRaisesTheLastHostText) {
  // Two records of each kind make both transactions run. The D part is sent last, so its text is
  // the one raised.
  com_.On(kComm, "NTOPRGPY").Fail("R refused");
  com_.On(kComm, "NTOPDGPY").Fail("D refused");
  PayRecordList results;
  std::string error;
  EXPECT_EQ(
      FailureOf([&] {
        SubmitPayments(results, error, Records(4, 2), {{"BUSCOD", "N02040"}, {"BUSMOD", "1"}});
      }),
      "D refused");
}

TEST_F(PaymentSubmissionTest, TransfersGoAsOnePackage) {
  // The script holds one answer for each of the two submissions below: a reply first, then a host
  // failure.
  com_.On(kComm, "NTOPRTRF")
      .Reply("[NTOPRRTNZ]\r\nSQRNBR=0000000001 ;ERRTXT=bad ;\r\n")
      .Fail("host down");
  PayRecordList records = {{{"YURREF", "T1"},
                            {"EPTDAT", ""},
                            {"EPTTIM", ""},
                            {"DBTACC", "755001"},
                            {"DBTBBK", "75"},
                            {"CRTACC", "100001"},
                            {"CRTBBK", "10"},
                            {"TRSAMT", "1.00"},
                            {"CCYNBR", "10"},
                            {"NUSAGE", "rent"}}};
  PayRecordList results;
  std::string error;
  const PayRecord summary = {{"BUSCOD", "N02020"}, {"BUSMOD", "00005"}};
  EXPECT_EQ(SubmitPayments(results, error, records, summary), 0);
  // A transfer's mode record carries RSV50Z=Y besides the mode, which the direct payment's record
  // does not.
  EXPECT_EQ(SentPacket(0)["NTOPRMODX"], (PayRecordList{{{"BUSMOD", "00005"}, {"RSV50Z", "Y"}}}));
  EXPECT_EQ(SentPacket(0)["NTOPRTRFX"][0]["SQRNBR"], "0000000001");
  ASSERT_EQ(results.size(), 1u);
  // The reply gives neither YURREF nor REQSTS. The reference is taken from the record with the
  // same number, and REQSTS is filled with FIN.
  EXPECT_EQ(results[0]["YURREF"], "T1");
  EXPECT_EQ(results[0]["REQSTS"], "FIN");
  // With a single package there is no other part that could succeed, so the host failure is raised
  // as an exception.
  EXPECT_EQ(FailureOf([&] { SubmitPayments(results, error, records, summary); }), "host down");
}

TEST(SplitRecordsTest, RecordsKeepTheirOrderAndTheOutputsAreAppendedTo) {
  // The existing record must survive at the front, which shows that the output is appended to and
  // not replaced.
  PayRecordList without = {{{"OLD", "1"}}};
  PayRecordList with;
  // Record 3 has the BRDNBR field but an empty value, so it goes with the records that lack the
  // field.
  SplitRecordsByBRDNBR({{{"N", "1"}}, {{"N", "2"}, {"BRDNBR", "B"}}, {{"N", "3"}, {"BRDNBR", ""}}},
                       without, with);
  EXPECT_EQ(without, (PayRecordList{{{"OLD", "1"}}, {{"N", "1"}}, {{"N", "3"}, {"BRDNBR", ""}}}));
  EXPECT_EQ(with, (PayRecordList{{{"N", "2"}, {"BRDNBR", "B"}}}));
}

}  // namespace
