// The customer draft transactions and the receipt and quotation lists: the date range checked
// before anything is written, the defaults and flags sent, every page fetched with the right keys
// and the returned accounts split.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "draft_fixture.h"
#include "sdk/business/drafts/customer_transactions.h"

namespace {

using draft_test::DraftFixture;
using draft_test::kComm;

// Runs the transaction, receipt and quotation lists of CQVDraft with scripted pages. The date
// range is checked first, then defaults and flags are written into the query record, the pages are
// fetched, and finally the branch is split off the accounts in the merged list. Transactions split
// TRSACC by code type, the other lists PAYACC and RCVACC by net flag. Transaction and receipt
// lists empty the caller's paging keys before the first request, whereas SDKDRFQUT sends them as
// given.
class DraftTransactionListsTest : public DraftFixture {};

// For PBSH and PCSH the first two characters of TRSACC move to BBKNBR; the match is exact, so pbsh
// stays unsplit.
TEST(SplitBranchFromTrsAccTest, SplitsOnlyTheTwoCodeTypes) {
  // 7512345678 becomes 75 and 12345678, and an older BBKNBR=99 is overwritten. A single character
  // is too short to split, and a missing CODTPY or TRSACC is added empty by being read.
  const std::vector<std::pair<const char*, const char*>> cases{
      {"CODTPY=PBSH ;TRSACC=7512345678", "BBKNBR=75 ;CODTPY=PBSH ;TRSACC=12345678"},
      {"CODTPY=PCSH ;TRSACC=75 ;BBKNBR=99", "BBKNBR=75 ;CODTPY=PCSH ;TRSACC="},
      {"CODTPY=PCSH ;TRSACC=7", "CODTPY=PCSH ;TRSACC=7"},
      {"CODTPY=PCSH", "CODTPY=PCSH ;TRSACC="},
      {"CODTPY=ACSH ;TRSACC=7512345678", "CODTPY=ACSH ;TRSACC=7512345678"},
      {"CODTPY=pbsh ;TRSACC=7512345678", "CODTPY=pbsh ;TRSACC=7512345678"},
      {"TRSACC=7512345678", "CODTPY= ;TRSACC=7512345678"},
  };
  for (const auto& [record, expected] : cases) {
    QVPropertyVector records;
    records.push_back(QVProperty(record));
    SplitBranchFromTrsAcc(records);
    EXPECT_EQ(records[0].ToString(" ;", false, true), expected) << record;
  }
}

TEST_F(DraftTransactionListsTest, CustomerTransactionsArePagedWithDefaultsAndSplit) {
  const std::string first =
      "[NTCUSTRSX]\r\nKEYDTA=20240105 ;KEYSEQ=8\r\n[NTCUSTRSZ]\r\nCODTPY=PBSH ;TRSACC=75123\r\n";
  const std::string second = "[NTCUSTRSZ]\r\nCODTPY=ACSH ;TRSACC=10999\r\n";
  com_.On(kComm, "NTCUSTRS").Pages({first, second});
  // Start and finish on the same day form a valid range.
  QVIniPlus request = RequestOf("NTCUSTRSX", "TRSDTA=20240101 ;FINDTA=20240101 ;RCDSTS=0");
  request.PutField("NTCUSTRSX", "CODTPY", "  ", 0);
  request.PutField("NTCUSTRSX", "KEYDTA", "20230101", 0);

  EXPECT_EQ(Run("SDKCUSTRS", request), 0);
  // The blank CODTPY and the missing CODSTA are filled with asterisks, and the caller's KEYDTA is
  // emptied. RCDSTS=0 is kept here, unlike in the held-draft list.
  EXPECT_EQ(SentRecord(0, "NTCUSTRSX"),
            "CODSTA=*** ;CODTPY=**** ;FINDTA=20240101 ;KEYDTA= ;KEYSEQ= ;RCDSTS=0 ;"
            "TRSDTA=20240101");
  EXPECT_EQ(Sent(1).GetField("NTCUSTRSX", "KEYDTA", 0), "20240105");
  EXPECT_EQ(Sent(1).GetField("NTCUSTRSX", "KEYSEQ", 0), "8");
  // Both pages are split after merging, but the ACSH record keeps 10999 because its code type is
  // not one of the two.
  EXPECT_EQ(reply_.GetVecProperty("NTCUSTRSZ").ToString("\r\n"),
            "BBKNBR=75 ;CODTPY=PBSH ;TRSACC=123\r\nCODTPY=ACSH ;TRSACC=10999\r\n");

  // The second code sends its own section and splits the same list; a blank-led code type is
  // sent as given.
  com_.Reset();
  com_.On(kComm, "NTMCHTRS").Reply("[OTHERZ]\r\nA=1\r\n");
  request = RequestOf("NTMCHTRSX", "TRSDTA=20240101 ;FINDTA=20240102");
  // Blanks alone would become the default, but a value with a leading blank is neither replaced
  // nor trimmed.
  request.PutField("NTMCHTRSX", "CODTPY", " PBSH", 0);
  EXPECT_EQ(Run("SDKMCHTRS", request), 0);
  EXPECT_EQ(SentCodes(), std::vector<std::string>{"NTMCHTRS"});
  EXPECT_NE(com_.Requests(kComm)[0].text.find("CODTPY= PBSH ;"), std::string::npos);
  // The reply had no list section, so an empty one is added and callers can rely on its presence.
  EXPECT_TRUE(reply_.IsSectionExist("NTCUSTRSZ"));
  EXPECT_EQ(reply_.GetSectionSize("NTCUSTRSZ"), 0);
}

TEST_F(DraftTransactionListsTest, DateRangesAreCheckedFirst) {
  struct Case {
    const char* name;
    const char* section;
    const char* record;
    const char* error;  // the error's beginning
  };
  // A missing or impossible start, such as 30 February, gives QVCO015, a missing finish QVCO016
  // and a reversed range QVCO017. The last case also sets both quotation flags, and the date error
  // still comes first.
  const std::vector<Case> cases{
      {"SDKCUSTRS", "NTCUSTRSX", "TRSDTA=20240102 ;FINDTA=20240101", "QVCO017"},
      {"SDKCUSTRS", "NTCUSTRSX", "TRSDTA=20240102", "QVCO016  ;"},
      {"SDKMCHTRS", "NTMCHTRSX", "FINDTA=20240102", "QVCO015  ;"},
      {"SDKDRFRCV", "NTDRFRCVX", "TRSDTA=20240230 ;FINDTA=20240301", "QVCO015  ;"},
      {"SDKDRFQUT", "NTDRFQUTX", "TRSDTA=20240102 ;FINDTA=20240101 ;QUTFLG=Y ;GEPFLG=Y", "QVCO017"},
  };
  for (const Case& c : cases) {
    const std::string error = Refusal(c.name, RequestOf(c.section, c.record));
    EXPECT_EQ(error.substr(0, std::string(c.error).size()), c.error) << c.record;
  }
  EXPECT_EQ(Refusal("SDKMCHTRS", RequestOf("NTCUSTRSX", "TRSDTA=20240101")),
            "there is a lack of interface NTMCHTRSX!");
  // SDKMCHRCV shares the request section of SDKDRFRCV, hence the name in the error.
  EXPECT_EQ(Refusal("SDKMCHRCV", QVIniPlus()), "there is a lack of interface NTDRFRCVX!");
}

TEST_F(DraftTransactionListsTest, ReceiptListsAskForReceivableDraftsWithFreshKeys) {
  const std::string first =
      "[NTDRFRCVX]\r\nMNTDTA=20240103 ;SEQNBR=4\r\n[NTMAGINQZ]\r\nNETFLG=E ;PAYACC=75123 ;"
      "RCVACC=10456\r\n";
  com_.On(kComm, "NTDRFRCV").Pages({first, "[NTMAGINQZ]\r\nNETFLG=A ;PAYACC=11789\r\n"});
  const QVIniPlus request =
      RequestOf("NTDRFRCVX", "TRSDTA=20240101 ;FINDTA=20240131 ;RCVFLG=N ;MNTDTA=1 ;SEQNBR=2");
  EXPECT_EQ(Run("SDKDRFRCV", request), 0);
  // RCVFLG=N is overwritten with Y, and the caller's MNTDTA and SEQNBR are emptied before the
  // first page.
  EXPECT_EQ(SentRecord(0, "NTDRFRCVX"),
            "FINDTA=20240131 ;MNTDTA= ;RCVFLG=Y ;SEQNBR= ;TRSDTA=20240101");
  // Both keys now hold the values from the first reply.
  EXPECT_EQ(SentRecord(1, "NTDRFRCVX"),
            "FINDTA=20240131 ;MNTDTA=20240103 ;RCVFLG=Y ;SEQNBR=4 ;TRSDTA=20240101");
  EXPECT_EQ(reply_.GetVecProperty("NTMAGINQZ").ToString("\r\n"),
            "NETFLG=E ;PAYACC=123 ;PAYBBK=75 ;RCVACC=456 ;RCVBBK=10\r\n"
            "NETFLG=A ;PAYACC=789 ;PAYBBK=11\r\n");

  com_.Reset();
  com_.On(kComm, "NTMCHRCV").Reply("[NTMCHLITZ]\r\nNETFLG=A ;PAYACC=75123\r\n");
  // The same request serves the second code, which splits NTMCHLITZ instead of NTMAGINQZ.
  EXPECT_EQ(Run("SDKMCHRCV", request), 0);
  EXPECT_EQ(SentCodes(), std::vector<std::string>{"NTMCHRCV"});
  EXPECT_EQ(reply_.GetField("NTMCHLITZ", "PAYBBK", 0), "75");
  EXPECT_FALSE(reply_.IsSectionExist("NTMAGINQZ"));
}

TEST_F(DraftTransactionListsTest, QuotationListsStartFromTheCallersKeysAndNeedExactlyOneFlag) {
  const std::string first =
      "[NTDRFQUTX]\r\nTRSDTA=20240110 ;SEQNBR=5\r\n[NTMAGINQZ]\r\nNETFLG=A ;PAYACC=75123\r\n";
  // An empty TRSDTA ends the paging even though SEQNBR=6 is present, so no third exchange follows.
  const std::string second =
      "[NTDRFQUTX]\r\nTRSDTA= ;SEQNBR=6\r\n[NTMAGINQZ]\r\nNETFLG=A ;PAYACC=10456\r\n";
  com_.On(kComm, "NTDRFQUT").Pages({first, second});
  QVIniPlus request = RequestOf("NTDRFQUTX", "TRSDTA=20240101 ;FINDTA=20240131 ;SEQNBR=3");
  // The flag is trimmed for the check but sent with its blank, which is why the raw text is
  // searched below.
  request.PutField("NTDRFQUTX", "QUTFLG", " Y", 0);
  EXPECT_EQ(Run("SDKDRFQUT", request), 0);
  ASSERT_EQ(Exchanges(), 2u);
  const std::string sent = com_.Requests(kComm)[0].text;
  EXPECT_NE(sent.find("GEPFLG= ;QUTFLG= Y ;SEQNBR=3 ;TRSDTA=20240101"), std::string::npos) << sent;
  // TRSDTA is both the start of the range and a paging key, so the second request carries the
  // reply's 20240110 in place of the caller's date.
  EXPECT_EQ(Sent(1).GetField("NTDRFQUTX", "TRSDTA", 0), "20240110");
  EXPECT_EQ(Sent(1).GetField("NTDRFQUTX", "SEQNBR", 0), "5");
  EXPECT_EQ(reply_.GetVecProperty("NTMAGINQZ").ToString("\r\n"),
            "NETFLG=A ;PAYACC=123 ;PAYBBK=75\r\nNETFLG=A ;PAYACC=456 ;PAYBBK=10\r\n");

  // A lower-case y does not count as set and GEPFLG is N, so neither flag is on and SDKBL10
  // results.
  request.PutField("NTDRFQUTX", "QUTFLG", "y", 0);
  request.PutField("NTDRFQUTX", "GEPFLG", "N", 0);
  EXPECT_EQ(Refusal("SDKDRFQUT", request), "SDKBL10");
  request.PutField("NTDRFQUTX", "QUTFLG", "Y", 0);
  // Trimming turns this into Y, so both flags are on and SDKBL13 results.
  request.PutField("NTDRFQUTX", "GEPFLG", "Y ", 0);
  EXPECT_EQ(Refusal("SDKDRFQUT", request), "SDKBL13");
}

TEST_F(DraftTransactionListsTest, AFailedLaterPageLeavesTheFirstPageUnsplit) {
  // KEYDTA alone, without KEYSEQ, is enough to ask for the next page, whose exchange then fails.
  com_.On(kComm, "NTMCHTRS")
      .Reply("[NTMCHTRSX]\r\nKEYDTA=20240105\r\n[NTCUSTRSZ]\r\nCODTPY=PBSH ;TRSACC=75123\r\n")
      .Fail("line dropped");
  EXPECT_EQ(Run("SDKMCHTRS", RequestOf("NTMCHTRSX", "TRSDTA=20240101 ;FINDTA=20240102")), -1);
  EXPECT_EQ(error_, "line dropped");
  // The account keeps its branch prefix because the split waits until every page has arrived.
  EXPECT_EQ(reply_.GetField("NTCUSTRSZ", "TRSACC", 0), "75123");
}

}  // namespace
