// The bank-bill queries: their sections, date ranges, record counts and field rules, the
// defaults of the transaction query, the paging on CTNKEY and the branch names of the account
// query.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bank_bill_fixture.h"
#include "framework/config/t_ini.h"

namespace {

using bank_bill_test::kComm;

// Drives each query by its SDK function name through Run, which leaves the outcome in error_ and
// reply_, while com_ plays the host with scripted replies. A test scripts com_ first, runs the
// query, then compares the result, the error and what reached the host. Local refusals give -3 and
// send nothing, whereas a host failure gives -1, so SentCount shows on which side a query stopped.
// Requests accumulate in com_, so loops that count per case call Reset and script the reply again.
class BillQueriesTest : public bank_bill_test::BankBillFixture {
 protected:
  // A section of count records {BILNBR: i}.
  static std::string Records(const std::string& section, int count) {
    // A count of 0 leaves the bare section header. Numbering from 0 gives the first record the
    // text BILNBR=0, which the fifty-record test searches for.
    std::string text = "[" + section + "]\r\n";
    for (int i = 0; i < count; ++i) text += "BILNBR=" + std::to_string(i) + "\r\n";
    return text;
  }
};

TEST_F(BillQueriesTest, AMissingSectionIsRefusedNamingIt) {
  // Each function is paired with the section it cannot do without; the section name has to
  // reappear in the error text.
  const std::pair<const char*, const char*> cases[] = {
      {"SDKNTQECCTL", "NTBUSMODY"}, {"SDKNTINQECD", "NTINQDRFY"}, {"SDKNTECDBCH", "NTDRFDTLY"},
      {"SDKNTTRSECD", "NTTRSDRFY"}, {"SDKNTTRSBCH", "NTTRSDTLX"}, {"SDKNTINQOPR", "NTINQOPRY"},
      {"SDKNTQUOLST", "NTQUOLSTY"}, {"SDKNTCQYDFS", "NTCQYDFSY"}, {"SDKNTCQYDBL", "NTCQYDBLY"},
      {"SDKNTRSKCHK", "NTRSKCHKX"}, {"SDKNTCQYLSD", "NTCQYLSDY"},
  };
  for (const auto& [function, section] : cases) {
    SCOPED_TRACE(function);
    EXPECT_EQ(Run(function, "[OTHERX]\r\nA=1\r\n"), -3);
    EXPECT_EQ(error_, std::string("there is a lack of interface ") + section + "!");
  }
  EXPECT_EQ(SentCount(), 0u);
}

TEST_F(BillQueriesTest, DateRangesOfAtMostNinetyNineDaysPass) {
  struct Case {
    const char* function;
    const char* section;
    const char* beginField;
    const char* begin;
    const char* end;
    const char* error;  // empty: sent; otherwise the start of the error text
  };
  // 2020 is a leap year, so April 1 lies 31 + 29 + 31 = 91 days after January 1. April 9 is then
  // 99 days away and passes, while April 10 is 100 days away and is refused with that number in
  // the error. 20200230 is well formed but no calendar date, and an empty date has its own error
  // code.
  const Case cases[] = {
      {"SDKNTINQECD", "NTINQDRFY", "BGNDAT", "20200101", "20200409", ""},
      {"SDKNTINQECD", "NTINQDRFY", "BGNDAT", "20200101", "20200410", "QVCO018  ;100"},
      {"SDKNTINQECD", "NTINQDRFY", "BGNDAT", "20200102", "20200101", "QVCO017"},
      {"SDKNTINQECD", "NTINQDRFY", "BGNDAT", "", "20200101", "QVCO015  ;"},
      {"SDKNTINQECD", "NTINQDRFY", "BGNDAT", "20200101", "20200230", "QVCO016  ;"},
      {"SDKNTTRSECD", "NTTRSDRFY", "BGNDAT", "20200101", "20200410", "QVCO018  ;100"},
      {"SDKNTINQOPR", "NTINQOPRY", "BGNDAT", "20200102", "20200101", "QVCO017"},
      {"SDKNTQUOLST", "NTQUOLSTY", "FRMDAT", "20200101", "20200101", ""},
      {"SDKNTQUOLST", "NTQUOLSTY", "FRMDAT", "20200102", "20200101", "QVCO017"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.function) + " " + c.begin + "-" + c.end);
    com_.Reset();
    // The reply carries no CTNKEY, so the paged queries stop after this page and the count of one
    // request below holds.
    com_.On(kComm).Reply("[A]\r\nB=1\r\n");
    const int result = Run(c.function, std::string("[") + c.section + "]\r\n" + c.beginField + "=" +
                                           c.begin + " ;ENDDAT=" + c.end + "\r\n");
    if (std::string(c.error).empty()) {
      EXPECT_EQ(result, 0) << error_;
      EXPECT_EQ(SentCount(), 1u);
    } else {
      EXPECT_EQ(result, -3);
      // Just the start is compared, because the table gives no more than the code and, for a range
      // that is too long, the day count.
      EXPECT_EQ(error_.substr(0, std::string(c.error).size()), c.error) << error_;
      EXPECT_EQ(SentCount(), 0u);
    }
  }
}

TEST_F(BillQueriesTest, APagedQueryAsksForEveryPageFromAnEmptyKeyAndGathersThem) {
  // With NTINQDRFZ as the declared output, the NTINQDRFY section that carries the continuation key
  // stays out of the gathered reply.
  DefineOutputs("NTINQECD", {"NTINQDRFZ"});
  com_.On(kComm, "NTINQECD")
      .Reply("[NTINQDRFZ]\r\nBILNBR=1\r\n[NTINQDRFY]\r\nCTNKEY=K1\r\n")
      .Reply("[NTINQDRFZ]\r\nBILNBR=2\r\n[NTINQDRFY]\r\nCTNKEY=\r\n");
  // The caller's CTNKEY=OLD must not reach the host: a stale key would start the query in the
  // middle of the list.
  EXPECT_EQ(Run("SDKNTINQECD", "[NTINQDRFY]\r\nBGNDAT=20200101 ;CTNKEY=OLD ;ENDDAT=20200102\r\n"),
            0);
  EXPECT_EQ(reply_.ToString(), "[NTINQDRFZ]\r\nBILNBR=1\r\nBILNBR=2\r\n");
  ASSERT_EQ(SentCount(), 2u);
  EXPECT_EQ(Sent(0).GetField("NTINQDRFY", "CTNKEY", 0), "");
  // K1 comes from the first reply; the empty key in the second reply ends the loop, hence two
  // requests.
  EXPECT_EQ(Sent(1).GetField("NTINQDRFY", "CTNKEY", 0), "K1");

  // A host error on the second page.
  com_.Reset();
  com_.On(kComm, "NTINQECD")
      .Reply("[NTINQDRFZ]\r\nBILNBR=1\r\n[NTINQDRFY]\r\nCTNKEY=K1\r\n")
      .Fail("QVCM200 page lost");
  // The first page arrived, yet the whole query counts as failed and passes on the host's text.
  EXPECT_EQ(Run("SDKNTINQECD", "[NTINQDRFY]\r\nBGNDAT=20200101 ;ENDDAT=20200102\r\n"), -1);
  EXPECT_EQ(error_, "QVCM200 page lost");
}

TEST_F(BillQueriesTest, DetailQueriesTakeAtMostFiftyRecords) {
  for (const auto& [function, section] :
       {std::pair{"SDKNTECDBCH", "NTDRFDTLY"}, std::pair{"SDKNTTRSBCH", "NTTRSDTLX"}}) {
    SCOPED_TRACE(function);
    com_.Reset();
    com_.On(kComm).Reply("[A]\r\nB=1\r\n");
    std::string fifty = Records(section, 50);
    // NTTRSDTLX also needs a request number or a client key, so the first record becomes "CLTKEY=C
    // ;BILNBR=0". Without it the fifty records would be refused for another reason than their
    // count.
    if (std::string(section) == "NTTRSDTLX") fifty.insert(fifty.find("BILNBR=0"), "CLTKEY=C ;");
    EXPECT_EQ(Run(function, fifty), 0) << error_;
    // For NTTRSDTLX these 51 records have no client key either, so SDKPB09 also shows that the
    // count is checked before the key rule.
    EXPECT_EQ(Run(function, Records(section, 51)), -3);
    EXPECT_EQ(error_, "SDKPB09");
    EXPECT_EQ(SentCount(), 1u);
  }
}

TEST_F(BillQueriesTest, TransactionDetailsNeedARequestNumberOrAClientKey) {
  com_.On(kComm, "NTTRSBCH").Always().Reply("[A]\r\nB=1\r\n");
  EXPECT_EQ(Run("SDKNTTRSBCH", "[NTTRSDTLX]\r\nCLTKEY=C1\r\n"), 0);
  EXPECT_EQ(Run("SDKNTTRSBCH", "[NTTRSDTLX]\r\nREQNBR=R1\r\n"), 0);
  QVIniPlus blanks;
  // PutField stores the two blanks as they are, whereas packet text drops blanks at the ends of a
  // value. A blank REQNBR must count as missing.
  blanks.PutField("NTTRSDTLX", "REQNBR", "  ", 0);
  EXPECT_EQ(Run("SDKNTTRSBCH", blanks), -3);
  EXPECT_EQ(error_, "SDKPB01");
  // A present section without records reads as an empty record.
  EXPECT_EQ(Run("SDKNTTRSBCH", "[NTTRSDTLX]\r\n"), -3);
  EXPECT_EQ(error_, "SDKPB01");
  EXPECT_EQ(SentCount(), 2u);
}

TEST_F(BillQueriesTest, OperationsOfBusinessSeventeenNeedTheirType) {
  com_.On(kComm, "NTINQOPR").Always().Reply("[NTINQOPRY]\r\nCTNKEY=\r\n");
  const std::string dates = "BGNDAT=20200101 ;ENDDAT=20200102";
  // BUSCOD 17 without BGUTYP is refused; the next two runs pass, one by adding the type and one by
  // using code 18.
  EXPECT_EQ(Run("SDKNTINQOPR", "[NTINQOPRY]\r\nBUSCOD=17 ;" + dates + "\r\n"), -3);
  EXPECT_EQ(error_, "SDKPB02");
  EXPECT_EQ(Run("SDKNTINQOPR", "[NTINQOPRY]\r\nBUSCOD=17 ;BGUTYP=G ;" + dates + "\r\n"), 0);
  EXPECT_EQ(Run("SDKNTINQOPR", "[NTINQOPRY]\r\nBUSCOD=18 ;" + dates + "\r\n"), 0);
  QVIniPlus blankFirst;
  blankFirst.Parse("[NTINQOPRY]\r\n" + dates + "\r\n");
  // The comparison with 17 is exact: " 17" with its leading blank is another code, so no BGUTYP is
  // demanded. PutField is needed because parsing would trim the blank away.
  blankFirst.PutField("NTINQOPRY", "BUSCOD", " 17", 0);
  EXPECT_EQ(Run("SDKNTINQOPR", blankFirst), 0);
  EXPECT_EQ(SentCount(), 3u);
}

TEST_F(BillQueriesTest, TheTransactionQueryFillsItsEmptyDefaults) {
  com_.On(kComm, "NTTRSECD").Always().Reply("[NTTRSDRFY]\r\nCTNKEY=\r\n");
  const std::string dates = "BGNDAT=20200101 ;ENDDAT=20200102";
  EXPECT_EQ(Run("SDKNTTRSECD", "[NTTRSDRFY]\r\n" + dates + "\r\n"), 0);
  // A value of the caller's survives, and the other defaults are still filled in beside it.
  EXPECT_EQ(Run("SDKNTTRSECD", "[NTTRSDRFY]\r\nAUTSTR=MINE ;" + dates + "\r\n"), 0);
  ASSERT_EQ(SentCount(), 2u);
  // Fields are written in alphabetical order, so this shared middle part fits between AUTSTR and
  // RTNSTR in both expected texts.
  const std::string common = "BGNDAT=20200101 ;BUSCOD=****** ;CTNKEY= ;ENDDAT=20200102 ;";
  EXPECT_EQ(com_.Requests(kComm)[0].text,
            "[NTTRSDRFY]\r\nAUTSTR=AUTBNKNTEFIN ;" + common + "RTNSTR=SRFDCQ\r\n");
  EXPECT_EQ(com_.Requests(kComm)[1].text,
            "[NTTRSDRFY]\r\nAUTSTR=MINE ;" + common + "RTNSTR=SRFDCQ\r\n");
}

TEST_F(BillQueriesTest, TheAccountQueryResolvesTheModeAndNamesEachBranch) {
  TIni branches;
  // Branch 0999 is left out of the table on purpose of the lookup below: an unknown branch gets an
  // empty name, not an error.
  branches.LoadFromStream("[SYBRNNBR]\r\n0755=Shenzhen\r\n");
  g_SysProperty->SetNewHostParam(branches);
  DefineOutputs("NTQECCTL", {"NTQECACCZ"});
  // The third record has no ACCBRN at all and comes back with both ACCBRN and C_ACCBRN empty.
  // OTHERZ is not a declared output and is dropped.
  com_.On(kComm, "NTQECCTL")
      .Reply("[NTQECACCZ]\r\nACCBRN=0755\r\nACCBRN=0999\r\nACCNBR=1\r\n[OTHERZ]\r\nA=1\r\n");
  // The request names its mode through MODALS alone; BUSMOD=00001 is added before sending, and
  // MODALS stays in the packet.
  EXPECT_EQ(Run("SDKNTQECCTL", "[NTBUSMODY]\r\nBUSCOD=N29013 ;MODALS=bill\r\n"), 0);
  EXPECT_EQ(com_.Requests(kComm)[0].text,
            "[NTBUSMODY]\r\nBUSCOD=N29013 ;BUSMOD=00001 ;MODALS=bill\r\n");
  EXPECT_EQ(reply_.ToString(),
            "[NTQECACCZ]\r\nACCBRN=0755 ;C_ACCBRN=Shenzhen\r\nACCBRN=0999 ;C_ACCBRN=\r\n"
            "ACCBRN= ;ACCNBR=1 ;C_ACCBRN=\r\n");

  // A ready BUSMOD does not replace the business code: without BUSCOD the query fails with
  // SDKCM01. A MODALS value that matches no mode gives SDKCM02 instead.
  EXPECT_EQ(Run("SDKNTQECCTL", "[NTBUSMODY]\r\nBUSMOD=00001\r\n"), -3);
  EXPECT_EQ(error_, "SDKCM01");
  EXPECT_EQ(Run("SDKNTQECCTL", "[NTBUSMODY]\r\nBUSCOD=N29013 ;MODALS=none\r\n"), -3);
  EXPECT_EQ(error_, "SDKCM02");
  EXPECT_EQ(SentCount(), 1u);
}

}  // namespace
