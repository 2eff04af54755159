// The legacy transaction queries against the QVCom double: the shared record step, the query by
// sequence, the history with its continuation, totals and exchange bound, and the supplements in
// batches of 500 with every record checked before the first batch.
#include "sdk/business/legacy/transactions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/text/amount_text.h"
#include "framework/types/t_exception.h"
#include "legacy_fixture.h"
#include "sdk/dispatch/error_translation.h"

namespace {

using legacy_test::Cp936;
using legacy_test::FailureOf;
using legacy_test::kComm;

// The fixture adds nothing of its own. Tests of CollectTransactionRecords do without it, since
// that function works on parsed packets and needs no host.
class TransactionsTest : public legacy_test::LegacyFixture {};

// Parses record text into the packet form that a host reply has, so the record step can be run
// directly.
QVIniPlus Packet(const std::string& text) {
  QVIniPlus packet;
  packet.Parse(text);
  return packet;
}

TEST(TransactionRecordsTest, AmountsFlagsDatesAndFormCodes) {
  // The expected text lists the whole record, so an extra field fails a case just as a missing one
  // does.
  struct Case {
    std::string host;
    std::string expected;  // the written fields, as record text
  };
  // The sign of TRSAMT sets AMTCDR whatever the host sent: -100.00 turns C into D, and 1234 turns
  // D into C. A missing amount counts as credit and displays 0.00. A date of all zeros is blanked
  // and gets no C_VLTDAT. FRMCOD is taken only from text after a leading **, so **A1 gives A1,
  // while ** and *A1** give none. A lower-case x in RSVFLG gets no display text.
  const Case cases[] = {
      {"TRSAMT=-100.00 ;AMTCDR=C",
       "AMTCDR=D ;C_TRSAMT=100.00 ;C_TRSAMTD=100.00 ;C_TRSBLV=0.00 ;C_VLTDAT= ;RSV30Z= ;RSVFLG= ;"
       "TRSAMT=-100.00 ;TRSAMTD=100.00 ;TRSBLV= ;VLTDAT="},
      {"TRSAMT=1234 ;AMTCDR=D ;TRSBLV=-5 ;RSVFLG=* ;VLTDAT=00000000 ;RSV30Z=**A1",
       "AMTCDR=C ;C_RSVFLG=" + Cp936(u8"冲帐") +
           " ;C_TRSAMT=1,234.00 ;C_TRSAMTC=1,234.00 ;C_TRSBLV=-5.00 ;FRMCOD=A1 ;RSV30Z=**A1 ;"
           "RSVFLG=* ;TRSAMT=1234 ;TRSAMTC=1234 ;TRSBLV=-5 ;VLTDAT="},
      {"RSVFLG=X ;VLTDAT=20200131 ;RSV30Z=**",
       "AMTCDR=C ;C_RSVFLG=" + Cp936(u8"补帐") +
           " ;C_TRSAMT=0.00 ;C_TRSAMTC=0.00 ;C_TRSBLV=0.00 ;" +
           "C_VLTDAT=" + DisplayDate("20200131", false) +
           " ;RSV30Z=** ;RSVFLG=X ;TRSAMT= ;TRSAMTC= ;TRSBLV= ;VLTDAT=20200131"},
      {"RSVFLG=x ;RSV30Z=*A1**",
       "AMTCDR=C ;C_TRSAMT=0.00 ;C_TRSAMTC=0.00 ;C_TRSBLV=0.00 ;"
       "C_VLTDAT= ;RSV30Z=*A1** ;RSVFLG=x ;TRSAMT= ;TRSAMTC= ;TRSBLV= ;"
       "VLTDAT="},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.host);
    QVProperty criteria;
    // The record step reads the section named by this criterion, so the test can choose any
    // section name.
    criteria["ResInterfaceM"] = "RECZ";
    QVPropertyVector records;
    CollectTransactionRecords(criteria, {Packet("[RECZ]\r\n" + c.host + "\r\n")}, records);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].ToString(" ;", false, true), c.expected);
  }
}

TEST(TransactionRecordsTest, SupplementsOnlyWithYAndOnlyWhereTheyExist) {
  // Two records face one supplement. They are paired by position, and X stands in both so that the
  // test can see which value wins.
  const QVIniPlus reply = Packet(
      "[RECZ]\r\nTRSAMT=1 ;APDFLG=host ;X=host\r\nTRSAMT=2 ;APDFLG=host\r\n"
      "[NTQTSBSIZ2]\r\nX=supplement ;S=1\r\n");
  for (const std::string flag : {"Y", "N", ""}) {
    SCOPED_TRACE(flag);
    QVProperty criteria;
    criteria["ResInterfaceM"] = "RECZ";
    criteria["APDFLG"] = flag;
    QVPropertyVector records;
    // The second reply lacks the RECZ section. It adds no records and raises no error.
    CollectTransactionRecords(criteria, {reply, Packet("[OTHER]\r\nA=1\r\n")}, records);
    ASSERT_EQ(records.size(), 2u);
    if (flag == "Y") {
      // The supplement overwrites the host's X. The second record has no supplement but is still
      // marked Y, so APDFLG follows the criterion and not the presence of a supplement.
      EXPECT_EQ(records[0]["X"], "supplement");
      EXPECT_EQ(records[0]["APDFLG"], "Y");
      EXPECT_EQ(records[1]["APDFLG"], "Y");
      EXPECT_FALSE(records[1].ContainsKey("S"));
    } else {
      // With N or an empty flag the supplement section is ignored and the host's own APDFLG stays.
      EXPECT_EQ(records[0]["X"], "host");
      EXPECT_EQ(records[0]["APDFLG"], "host");
    }
  }
}

QVProperty SequenceCriteria() {
  // These criteria pass every check, and each refusal case changes one field of them. TRSSEQ has
  // nine digits, the longest value shown to pass, as ten are refused. EXTRA is there to show that
  // unknown fields are sent along.
  QVProperty criteria;
  criteria["BBKNBR"] = "75";
  criteria["ACCNBR"] = "755001";
  criteria["TRSDAT"] = "20200301";
  criteria["TRSSEQ"] = "123456789";
  criteria["EXTRA"] = "e";
  return criteria;
}

TEST_F(TransactionsTest, TheQueryBySequenceSendsTheCriteriaWithItsInterfaceKeys) {
  com_.On(kComm, "NTRBPTRS")
      .Always()
      .Reply("[NTRBPTRSZ1]\r\nTOTAL=2\r\n[NTQACTRSZ2]\r\nTRSAMT=-1\r\nTRSAMT=2\r\n");
  // The same criteria and outputs serve both calls, so the second call starts with criteria the
  // first has already completed.
  QVProperty criteria = SequenceCriteria();
  QVPropertyVector records;
  QVPropertyVector summary;
  QueryTransactionsBySequence(criteria, records, summary, 1);
  QueryTransactionsBySequence(criteria, records, summary, 1);

  // The interface keys are sent inside the request record along with the caller's fields, and a
  // missing APDFLG is added empty.
  EXPECT_EQ(SentTexts()[0],
            "[NTRBPTRSX1]\r\nACCNBR=755001 ;APDFLG= ;BBKNBR=75 ;EXTRA=e ;ReqInterface=NTRBPTRS ;"
            "ReqInterfaceX=NTRBPTRSX1 ;ResInterfaceM=NTQACTRSZ2 ;ResInterfaceS=NTRBPTRSZ1 ;"
            "TRSDAT=20200301 ;TRSSEQ=123456789\r\n");
  // Both outputs are appended to: two calls give 2 summaries and 2 + 2 = 4 records.
  ASSERT_EQ(summary.size(), 2u);
  EXPECT_EQ(summary[1]["TOTAL"], "2");
  ASSERT_EQ(records.size(), 4u);
  // Index 2 is the first record of the second call, whose amount of -1 makes it a debit.
  EXPECT_EQ(records[2]["AMTCDR"], "D");
}

TEST_F(TransactionsTest, TheQueryBySequenceChecksItsCriteriaFirst) {
  // The double would answer if asked, so an empty request list below proves that the checks ran
  // before the sending.
  com_.On(kComm, "NTRBPTRS").Always().Reply("[OTHER]\r\nA=1\r\n");
  struct Case {
    std::string field;
    std::string value;  // "-" removes the field
    std::string message;
  };
  // Each case breaks one field. 20200230 has the right form but is no calendar date, and the flag
  // in APDFLG must be upper case.
  for (const Case& c :
       {Case{"BBKNBR", "-", "QVCO007"}, Case{"ACCNBR", "1", "QVCO008"},
        Case{"APDFLG", "y", "QVCO013"}, Case{"TRSDAT", "-", "QVCO004"},
        Case{"TRSDAT", "20200230", "QVCO005"}, Case{"TRSSEQ", "1234567890", "SDK0188"}}) {
    SCOPED_TRACE(c.field + "=" + c.value);
    QVProperty criteria = SequenceCriteria();
    if (c.value == "-") {
      criteria.erase(c.field);
    } else {
      criteria[c.field] = c.value;
    }
    QVPropertyVector records;
    QVPropertyVector summary;
    EXPECT_EQ(FailureOf([&] { QueryTransactionsBySequence(criteria, records, summary, 1); }),
              c.message);
    // A refused query must not leave a summary record behind.
    EXPECT_TRUE(summary.empty());
  }
  EXPECT_TRUE(com_.Requests(kComm).empty());
  // A missing TRSSEQ passes and is sent empty; a reply without a summary gives an empty one.
  QVProperty criteria = SequenceCriteria();
  criteria.erase("TRSSEQ");
  QVPropertyVector records;
  QVPropertyVector summary;
  QueryTransactionsBySequence(criteria, records, summary, 1);
  EXPECT_EQ(Sent(0).GetField("NTRBPTRSX1", "TRSSEQ", 0), "");
  ASSERT_EQ(summary.size(), 1u);
  EXPECT_TRUE(summary[0].empty());
  EXPECT_TRUE(records.empty());
}

QVProperty HistoryCriteria() {
  // From 20200101 to 20200409 is 99 days in this leap year, or 100 days counting both ends. It is
  // the longest period accepted, as the next end date is refused.
  QVProperty criteria;
  criteria["BBKNBR"] = "75";
  criteria["ACCNBR"] = "755001";
  criteria["BGNDAT"] = "20200101";
  criteria["ENDDAT"] = "20200409";
  criteria["CCYNBR"] = "10";
  return criteria;
}

std::string HistoryPage(const std::string& totals, const std::string& records,
                        const std::string& key) {
  // An empty key leaves out the NTQACCTNY section, while a key of blanks keeps the section with a
  // blank value. Both forms mark a last page.
  std::string page = "[NTQACTRSZ1]\r\n" + totals + "\r\n[NTQACTRSZ2]\r\n" + records + "\r\n";
  if (!key.empty()) page += "[NTQACCTNY]\r\nCTNDTA=" + key + "\r\n";
  return page;
}

TEST_F(TransactionsTest, TheHistoryFollowsTheContinuationAndTotalsEveryReply) {
  // The first page hands out K1 and the second a blank key, which ends the loop. Totals add up by
  // absolute value: debits 100.00 + 50.50 = 150.50 and credits 20.00 + 30.00 = 50.00, with counts
  // 1 + 3 = 4 and 2 + 4 = 6.
  com_.On(kComm, "NTQACHST")
      .Reply(
          HistoryPage("DBTNBR=1 ;CRTNBR=2 ;DBTAMT=-100.00 ;CRTAMT=20.00", "TRSAMT=-100.00", "K1"))
      .Reply(HistoryPage("DBTNBR=3 ;CRTNBR=4 ;DBTAMT=50.50 ;CRTAMT=30.00", "TRSAMT=30", "  "));
  QVProperty criteria = HistoryCriteria();
  QVPropertyVector result;
  // The old record stays at index 0, so the summary lands at index 1 and the two transactions
  // follow it.
  result.push_back(QVProperty("OLD=1"));
  QueryTransactionHistory(criteria, result, true);

  ASSERT_EQ(com_.Requests(kComm).size(), 2u);
  // The first request carries an empty continuation key, and the amount bounds missing from the
  // criteria are filled with the widest range.
  EXPECT_EQ(Sent(0).GetField("NTQACCTNY", "CTNDTA", 0), "");
  EXPECT_EQ(Sent(0).GetField("NTQACHSTX", "LOWAMT", 0), "0.00");
  EXPECT_EQ(Sent(0).GetField("NTQACHSTX", "HGHAMT", 0), "9999999999999.99");
  // The key of the first reply goes back in the second request.
  EXPECT_EQ(Sent(1).GetField("NTQACCTNY", "CTNDTA", 0), "K1");
  ASSERT_EQ(result.size(), 4u);
  EXPECT_EQ(result[1].ToString(" ;", false, true),
            "ACCNBR=755001 ;BGNDAT=20200101 ;C_BBKNBR=" + Cp936(u8"深圳") +
                " ;C_CCYNBR=" + Cp936(u8"人民币") +
                " ;CreditAmount=50.00 ;CreditCount=6 ;DebitAmount=150.50 ;DebitCount=4 ;"
                "ENDDAT=20200409");
  EXPECT_EQ(result[2]["AMTCDR"], "D");
  EXPECT_EQ(result[3]["TRSAMT"], "30");
}

TEST_F(TransactionsTest, WithoutTheHistoryFlagTheQueryUsesNTQACTDT) {
  com_.On(kComm, "NTQACTDT").Reply("[OTHER]\r\nA=1\r\n");
  QVProperty criteria = HistoryCriteria();
  QVPropertyVector result;
  QueryTransactionHistory(criteria, result, false);
  ASSERT_EQ(com_.Requests(kComm).size(), 1u);
  EXPECT_TRUE(Sent(0).IsSectionExist("NTQACTDTX"));
  // The query writes its interface names into the caller's criteria, where the record step finds
  // the section to read.
  EXPECT_EQ(criteria["ResInterfaceM"], "NTQACTRSZ2");
  // The summary comes first even without records; its counts read 0.
  ASSERT_EQ(result.size(), 1u);
  EXPECT_EQ(result[0]["DebitCount"], "0");
  EXPECT_EQ(result[0]["CreditAmount"], "0.00");
}

TEST_F(TransactionsTest, HistoryCriteriaRules) {
  struct Case {
    std::string field;
    std::string value;
    std::string message;  // empty: passes
  };
  // Amounts may have no thousands separator and no third decimal. HGHAMT fails with 14 whole
  // digits, where the default bound has 13. The end date may equal the begin date, and 20200410 is
  // one day past the limit, which is given as 100 in the message.
  for (const Case& c :
       {Case{"LOWAMT", "1,000.00", "SDK0004"}, Case{"LOWAMT", "1.001", "SDK0004"},
        Case{"HGHAMT", "12345678901234", "SDK0005"}, Case{"BBKNBR", "7", "QVCO007"},
        Case{"AMTCDR", "X", "QVCO012"}, Case{"APDFLG", "X", "QVCO013"},
        Case{"ENDDAT", "20200410", "QVCO018  ;100"}, Case{"ENDDAT", "20191231", "QVCO017"},
        Case{"ENDDAT", "20200101", ""}, Case{"ENDDAT", "20200409", ""}}) {
    SCOPED_TRACE(c.field + "=" + c.value);
    com_.Reset();
    com_.On(kComm, "NTQACHST").Reply("[OTHER]\r\nA=1\r\n");
    QVProperty criteria = HistoryCriteria();
    criteria[c.field] = c.value;
    QVPropertyVector result;
    const std::string failure = FailureOf([&] { QueryTransactionHistory(criteria, result, true); });
    // FailureOf gives the text "no exception" when the call returns normally, so passing cases
    // compare against that.
    EXPECT_EQ(failure, c.message.empty() ? "no exception" : c.message);
    EXPECT_EQ(com_.Requests(kComm).size(), c.message.empty() ? 1u : 0u);
  }
}

TEST_F(TransactionsTest, AHistoryLoopThatDoesNotEndIsStopped) {
  // The limit is set below the number of scripted pages, so the loop must stop by itself while
  // keys are still arriving.
  SetSetting("HostCallExchangeLimit", "3");
  // Each page has a new key, so the exchange bound is what ends the loop. The fourth page would
  // end it normally but is never requested.
  com_.On(kComm, "NTQACHST")
      .Reply(HistoryPage("", "TRSAMT=1", "K1"))
      .Reply(HistoryPage("", "TRSAMT=2", "K2"))
      .Reply(HistoryPage("", "TRSAMT=3", "K3"))
      .Reply(HistoryPage("", "TRSAMT=4", ""));
  QVProperty criteria = HistoryCriteria();
  QVPropertyVector result;
  EXPECT_EQ(FailureOf([&] { QueryTransactionHistory(criteria, result, true); }),
            "SDK0189  ;NTQACHST ;3");
  EXPECT_EQ(com_.Requests(kComm).size(), 3u);
  // Three pages with records had arrived, yet the caller's result stays empty. A stopped query
  // leaves no partial history.
  EXPECT_TRUE(result.empty());

  com_.Reset();
  // The second reply repeats K1, which would fetch the same page again. The loop stops at once
  // with its own message, after two requests.
  com_.On(kComm, "NTQACHST")
      .Reply(HistoryPage("", "TRSAMT=1", "K1"))
      .Reply(HistoryPage("", "TRSAMT=2", "K1"));
  EXPECT_EQ(FailureOf([&] { QueryTransactionHistory(criteria, result, true); }),
            "SDK0190  ;NTQACHST");
  EXPECT_EQ(com_.Requests(kComm).size(), 2u);
  EXPECT_TRUE(result.empty());
}

QVPropertyVector SupplementRequests(int count) {
  // TRSSEQ holds the index of the request, so the first record of a batch shows where the batch
  // was cut.
  QVPropertyVector requests;
  for (int i = 0; i < count; ++i) {
    QVProperty request;
    request["ETYDAT"] = "20200301";
    request["BBKNBR"] = "75";
    request["TRSSEQ"] = std::to_string(i);
    requests.push_back(request);
  }
  return requests;
}

TEST_F(TransactionsTest, SupplementsGoInBatchesOf500) {
  // A remainder goes in a batch of its own, as 501 = 500 + 1. An exact multiple such as 1000 sends
  // no empty third batch, and no requests send nothing.
  for (const auto& [count, batches] : std::vector<std::pair<int, std::vector<int>>>{
           {0, {}}, {500, {500}}, {501, {500, 1}}, {1000, {500, 500}}}) {
    SCOPED_TRACE(count);
    com_.Reset();
    // Every batch is answered with one record, so the number of supplements must equal the number
    // of batches.
    com_.On(kComm, "NTQTSBSI").Always().Reply("[NTQTSBSIZ1]\r\nRSV50Z=R ;BBKNBR=75\r\n");
    QVPropertyVector supplements;
    // This record must be gone afterwards, even for a count of 0: the output is cleared first,
    // unlike the history result, which is appended to.
    supplements.push_back(QVProperty("OLD=1"));
    QueryTransactionSupplements(SupplementRequests(count), supplements);
    ASSERT_EQ(com_.Requests(kComm).size(), batches.size());
    for (size_t i = 0; i < batches.size(); ++i) {
      EXPECT_EQ(Sent(i).GetSectionSize("NTQTSBSIX"), batches[i]);
      // Batch i starts at request 500 * i, so the second batch begins with TRSSEQ 500.
      EXPECT_EQ(Sent(i).GetField("NTQTSBSIX", "TRSSEQ", 0), std::to_string(500 * i));
    }
    ASSERT_EQ(supplements.size(), batches.size());
    if (!supplements.empty()) {
      // REFSUB is filled from RSV50Z, and C_ATHFLG gets the text for "none" when the reply has no
      // ATHFLG.
      EXPECT_EQ(supplements[0]["REFSUB"], "R");
      EXPECT_EQ(supplements[0]["C_BBKNBR"], Cp936(u8"深圳"));
      EXPECT_EQ(supplements[0]["C_ATHFLG"], Cp936(u8"无"));
    }
  }
}

TEST_F(TransactionsTest, ABadSupplementRequestStopsTheQueryBeforeAnyBatchIsSent) {
  struct Case {
    std::string field;
    std::string value;  // "-" removes the field
    std::string reason;
  };
  for (const Case& c : {Case{"ETYDAT", "20200230", "QVCO005"}, Case{"ETYDAT", "-", "QVCO004"},
                        Case{"BBKNBR", "-", "QVCO007"}}) {
    SCOPED_TRACE(c.field);
    com_.Reset();
    com_.On(kComm, "NTQTSBSI").Always().Reply("[NTQTSBSIZ1]\r\nA=1\r\n");
    // Index 600 falls in the second batch. Checking each batch just before it is sent would let
    // the first 500 requests go out.
    QVPropertyVector requests = SupplementRequests(700);
    if (c.value == "-") {
      requests[600].erase(c.field);
    } else {
      requests[600][c.field] = c.value;
    }
    QVPropertyVector supplements;
    supplements.push_back(QVProperty("OLD=1"));
    // The position in the message is the zero-based index, and the reason is already translated
    // when it is put into the text.
    EXPECT_EQ(FailureOf([&] { QueryTransactionSupplements(requests, supplements); }),
              "SDK0006  ;600 ;" + TranslateErrorMessage(c.reason, true));
    EXPECT_TRUE(com_.Requests(kComm).empty());
    // The output is cleared even though the query fails, so old supplements cannot be taken for
    // new ones.
    EXPECT_TRUE(supplements.empty());
    // The caller's records are not changed.
    EXPECT_EQ(requests[600].ContainsKey(c.field), c.value != "-");
  }
  // The bad-record text translates, with its position and reason.
  EXPECT_EQ(TranslateErrorMessage("SDK0006  ;600 ;why", false), "SDK0006: text of SDK0006 600 why");
}

TEST_F(TransactionsTest, SupplementPartsMergeOnlyWhenTheCountsMatch) {
  // Parts of 3 and 2 records are not merged, and the first part is returned alone. Parts of 1 and
  // 1 are merged, with the second part's A replacing the first's. A second part without a first
  // gives nothing.
  com_.On(kComm, "NTQTSBSI")
      .Reply(
          "[NTQTSBSIZ1]\r\nA=1 ;ATHFLG=Y\r\nA=2 ;ATHFLG=y\r\nA=3\r\n"
          "[NTQTSBSIZ2]\r\nA=x ;B=1\r\nB=2\r\n")
      .Reply("[NTQTSBSIZ1]\r\nA=1\r\n[NTQTSBSIZ2]\r\nA=x ;B=1\r\n")
      .Reply("[NTQTSBSIZ2]\r\nA=x ;B=1\r\n");
  // Each round uses up the next scripted reply, so the order of the replies must match the
  // branches below.
  for (int round = 0; round < 3; ++round) {
    QVPropertyVector supplements;
    QueryTransactionSupplements(SupplementRequests(1), supplements);
    if (round == 0) {
      ASSERT_EQ(supplements.size(), 3u);
      EXPECT_FALSE(supplements[0].ContainsKey("B"));
      // An upper-case Y alone gives the text for "present", and a lower-case y reads as none.
      EXPECT_EQ(supplements[0]["C_ATHFLG"], Cp936(u8"有"));
      EXPECT_EQ(supplements[1]["C_ATHFLG"], Cp936(u8"无"));
    } else if (round == 1) {
      ASSERT_EQ(supplements.size(), 1u);
      EXPECT_EQ(supplements[0]["A"], "x");
      EXPECT_EQ(supplements[0]["B"], "1");
    } else {
      EXPECT_TRUE(supplements.empty());
    }
  }
}

}  // namespace
