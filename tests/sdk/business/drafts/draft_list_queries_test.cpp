// The draft list queries: the paged and single exchanges with their request sections, the
// preparation of the held-draft list, the date checks of the cash request list, the reply list
// chosen by the code and the branch codes split off the returned accounts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "draft_fixture.h"
#include "sdk/business/drafts/draft_list_query.h"

namespace {

using draft_test::DraftFixture;
using draft_test::kComm;

// Runs the list functions of CQVDraft with scripted pages and checks three things: the query
// record sent, the pages merged into reply_, and the accounts after the branch split. A paged
// query repeats its exchange with the keys from the last reply until a reply brings none, and the
// split follows once the pages are complete. The function name decides which list section is split
// and added empty if the host sent none. SplitBranchFromAccounts is also tested alone.
class DraftListQueriesTest : public DraftFixture {};

// The text lists the fields by name and includes empty ones, so a field that the split creates
// merely by reading it shows up in the comparison.
std::string RecordText(const QVProperty& record) { return record.ToString(" ;", false, true); }

// Flag A splits the paying account and flag E both accounts: the first two characters move to the
// branch field and the rest stays.
TEST(SplitBranchFromAccountsTest, SplitsByTheExactNetFlag) {
  struct Case {
    const char* record;
    const char* expected;
  };
  // 7512345 becomes branch 75 and account 12345, overwriting an older PAYBBK=99. One character is
  // too short to split, while exactly two leave an empty account. Reading a missing NETFLG, or a
  // missing RCVACC under E, adds it empty.
  const std::vector<Case> cases{
      {"NETFLG=A ;PAYACC=7512345 ;RCVACC=1099999",
       "NETFLG=A ;PAYACC=12345 ;PAYBBK=75 ;RCVACC=1099999"},
      {"NETFLG=E ;PAYACC=7512345 ;PAYBBK=99 ;RCVACC=1099999",
       "NETFLG=E ;PAYACC=12345 ;PAYBBK=75 ;RCVACC=99999 ;RCVBBK=10"},
      {"NETFLG=E ;PAYACC=7", "NETFLG=E ;PAYACC=7 ;RCVACC="},
      {"NETFLG=E ;PAYACC=75 ;RCVACC=1", "NETFLG=E ;PAYACC= ;PAYBBK=75 ;RCVACC=1"},
      {"NETFLG=e ;PAYACC=7512345", "NETFLG=e ;PAYACC=7512345"},
      {"NETFLG=N ;RCVACC=1099999", "NETFLG=N ;RCVACC=1099999"},
      {"PAYACC=7512345", "NETFLG= ;PAYACC=7512345"},
  };
  for (const Case& c : cases) {
    QVPropertyVector records;
    records.push_back(QVProperty(c.record));
    SplitBranchFromAccounts(records);
    EXPECT_EQ(RecordText(records[0]), c.expected) << c.record;
  }
  // A blank around the flag is not the flag (record texts trim values, so set it directly).
  QVPropertyVector records;
  records.push_back(QVProperty());
  records[0]["NETFLG"] = " E";
  records[0]["PAYACC"] = "7512345";
  SplitBranchFromAccounts(records);
  EXPECT_EQ(records[0]["PAYACC"], "7512345");
  EXPECT_FALSE(records[0].ContainsKey("PAYBBK"));
}

TEST_F(DraftListQueriesTest, OpenedDraftsArePagedWithFreshKeysAndSplitInTheCodesList) {
  DefineOutputs("NTOPRINQ", {"NTDRFLSTZ"});
  DefineOutputs("NTOMHINQ", {"NTMCHLITZ"});
  const std::string first =
      "[NTDRFLSTZ]\r\nNETFLG=E ;PAYACC=75123 ;RCVACC=10999\r\n"
      "[NTOPRINQX]\r\nOPNDAT=20240102 ;SEQNBR=7\r\n";
  const std::string second = "[NTDRFLSTZ]\r\nNETFLG=A ;PAYACC=11555\r\n";
  // The first page carries an NTOPRINQX section with the keys for the next request; the second has
  // none, which ends the paging.
  com_.On(kComm, "NTOPRINQ").Pages({first, second});
  const QVIniPlus request = RequestOf("NTOPRINQX", "OPNDAT=20200101 ;SEQNBR=3 ;BEGDAT=20240101");

  EXPECT_EQ(Run("SDKOPRINQ", request), 0);
  EXPECT_EQ(error_, "");
  // The caller's own OPNDAT and SEQNBR are emptied for the first request, so the query starts at
  // the beginning.
  EXPECT_EQ(SentRecord(0, "NTOPRINQX"), "BEGDAT=20240101 ;OPNDAT= ;SEQNBR=");
  EXPECT_EQ(SentRecord(1, "NTOPRINQX"), "BEGDAT=20240101 ;OPNDAT=20240102 ;SEQNBR=7");
  // Records of both pages are merged in order, and the key section is filtered out because it is
  // not a defined output.
  EXPECT_EQ(reply_.ToString(),
            "[NTDRFLSTZ]\r\nNETFLG=E ;PAYACC=123 ;PAYBBK=75 ;RCVACC=999 ;RCVBBK=10\r\n"
            "NETFLG=A ;PAYACC=555 ;PAYBBK=11\r\n");

  // The second code sends the same section and splits its own list; the first code's list
  // section is filtered away.
  com_.Reset();
  com_.On(kComm, "NTOMHINQ").Reply("[NTDRFLSTZ]\r\nNETFLG=A ;PAYACC=75123\r\n");
  EXPECT_EQ(Run("SDKOMHINQ", request), 0);
  EXPECT_EQ(SentCodes(), std::vector<std::string>{"NTOMHINQ"});
  EXPECT_EQ(reply_.ToString(), "[NTMCHLITZ]\r\n");
}

TEST_F(DraftListQueriesTest, AFailedPageLeavesTheRecordsReceivedUnsplit) {
  // KEYSEQ=9 in the reply calls for a second page, and that exchange fails.
  com_.On(kComm, "NTMAGINQ")
      .Reply("[NTMAGINQX]\r\nKEYSEQ=9\r\n[NTMAGINQZ]\r\nNETFLG=A ;PAYACC=75123\r\n")
      .Fail("line dropped");
  EXPECT_EQ(Run("SDKMAGINQ", RequestOf("NTMAGINQX", "KEYSEQ=5")), -1);
  EXPECT_EQ(error_, "line dropped");
  // The branch 75 is still in front because the split is skipped when a page fails, while the
  // records already received stay in the reply.
  EXPECT_EQ(reply_.GetField("NTMAGINQZ", "PAYACC", 0), "75123");
  EXPECT_FALSE(reply_.IsSectionExist("NTMCHLITZ"));
}

TEST_F(DraftListQueriesTest, HeldDraftListsSendWildcardsAndTheirTicketType) {
  com_.On(kComm).Always().Reply("[OTHERZ]\r\nA=1\r\n");
  QVIniPlus request;
  request.PutField("NTMAGINQX", "NETFLG", "   ", 0);
  request.PutField("NTMAGINQX", "TRSSTA", "1", 0);
  request.PutField("NTMAGINQX", "RCDSTS", "0", 0);
  request.PutField("NTMAGINQX", "TKTTYP", "XXX", 0);
  request.PutField("NTMAGINQX", "KEYSEQ", "44", 0);

  EXPECT_EQ(Run("SDKMAGINQ", request), 0);
  // The blank NETFLG, the missing TKTSTA and RCDSTS=0 go out as *, while TRSSTA=1 is kept. KEYSEQ
  // is emptied and the caller's TKTTYP is overwritten with BCP.
  EXPECT_EQ(SentRecord(0, "NTMAGINQX"),
            "KEYSEQ= ;NETFLG=* ;RCDSTS=* ;TKTSTA=* ;TKTTYP=BCP ;TRSSTA=1");
  // Without output interfaces the reply stays as sent, and the list section is added empty.
  EXPECT_EQ(reply_.ToString(), "[NTMAGINQZ]\r\n[OTHERZ]\r\nA=1\r\n");

  // SDKMDFINQ reads the same request section as SDKMAGINQ, so the error names NTMAGINQX.
  EXPECT_EQ(Run("SDKMDFINQ", QVIniPlus()), -3);
  EXPECT_EQ(error_, "there is a lack of interface NTMAGINQX!");
  EXPECT_EQ(Run("SDKMDFINQ", request), 0);
  EXPECT_EQ(Sent(1).GetField("NTMAGINQX", "TKTTYP", 0), "CCP");
  EXPECT_TRUE(reply_.IsSectionExist("NTMCHLITZ"));
  EXPECT_EQ(SentCodes(), (std::vector<std::string>{"NTMAGINQ", "NTMDFINQ"}));
}

TEST_F(DraftListQueriesTest, CashRequestListDatesAreCheckedBeforeTheExchange) {
  struct Case {
    const char* record;
    const char* error;  // the error's beginning; empty: accepted
  };
  // The limit of 100 counts both end days: 1 January to 9 April 2024 is 100 days and passes, 10
  // April makes 101. BEGDAT is tested before ENDDAT, so two bad dates report BEGDAT. BEGDAT may
  // stand alone, but BEGDT1 without ENDDT2 is refused.
  const std::vector<Case> cases{
      {"", ""},
      {"BEGDAT=20240101", ""},
      {"BEGDAT=20240101 ;ENDDAT=20240409", ""},
      {"BEGDAT=20240101 ;ENDDAT=20240410", "QVCO018  ;100"},
      {"BEGDAT=20240102 ;ENDDAT=20240101", "QVCO017"},
      {"BEGDAT=20240230 ;ENDDAT=2024", "QVCN024  ;BEGDAT"},
      {"BEGDAT=20240101 ;ENDDAT=2024010", "QVCN024  ;ENDDAT"},
      {"BEGDT1=20240101 ;ENDDT2=20240201", ""},
      {"BEGDT1=20240101", "QVCO016  ;"},
      {"BEGDT1=20240101 ;ENDDT2=20241201", "QVCO018  ;100"},
  };
  com_.On(kComm, "NTASHINQ").Always().Reply("[NTDRFLSTZ]\r\nNETFLG=E ;PAYACC=75123\r\n");
  // Counts the accepted cases, so a refused one that still reached the host would break the
  // comparison.
  size_t sent = 0;
  for (const Case& c : cases) {
    QVIniPlus request = RequestOf("NTASHINQX", c.record);
    request.PutField("NTASHINQX", "CODTPY", "XXXX", 0);
    const int result = Run("SDKASHINQ", request);
    if (*c.error == '\0') {
      EXPECT_EQ(result, 0) << c.record << ": " << error_;
      ASSERT_EQ(Exchanges(), ++sent);
      // The caller's XXXX is overwritten with the fixed code type.
      EXPECT_EQ(Sent(sent - 1).GetField("NTASHINQX", "CODTPY", 0), "ACSH");
      EXPECT_EQ(reply_.GetField("NTDRFLSTZ", "PAYBBK", 0), "75");
    } else {
      EXPECT_EQ(result, -3) << c.record;
      EXPECT_EQ(error_.substr(0, std::string(c.error).size()), c.error) << c.record;
      EXPECT_EQ(Exchanges(), sent) << c.record;
    }
  }
}

TEST_F(DraftListQueriesTest, CustomerListsAreOneExchangeSplitInTheCodesList) {
  com_.On(kComm).Always().Reply("[NTMCHINFZ]\r\nNETFLG=A ;PAYACC=75123\r\n");
  EXPECT_EQ(Run("SDKCUSLST", QVIniPlus()), -3);
  EXPECT_EQ(error_, "there is a lack of interface NTCUSLSTX!");
  const QVIniPlus request = RequestOf("NTCUSLSTX", "CORNBR=1");
  EXPECT_EQ(Run("SDKMHTLST", request), 0);
  // SDKMHTLST splits NTMCHINFZ, the section this reply contains.
  EXPECT_EQ(reply_.GetField("NTMCHINFZ", "PAYBBK", 0), "75");
  EXPECT_EQ(Run("SDKCUSLST", request), 0);
  // SDKCUSLST splits NTCUSLSTZ instead, so the same records keep their full account and its own
  // list is added empty.
  EXPECT_EQ(reply_.GetField("NTMCHINFZ", "PAYACC", 0), "75123");
  EXPECT_TRUE(reply_.IsSectionExist("NTCUSLSTZ"));
  EXPECT_EQ(SentCodes(), (std::vector<std::string>{"NTMHTLST", "NTCUSLST"}));
  // These lists change nothing in the request; it goes out exactly as given.
  EXPECT_EQ(com_.Requests(kComm)[0].text, request.ToString());
}

}  // namespace
