// The bill operations with a second record section: their sections, business codes, the order of
// their checks, the companion fields of acceptance and drawing, ATHFLG "N", the one exchange of
// the defence operation and the marked results.
#include <gtest/gtest.h>

#include <string>

#include "bank_bill_fixture.h"

namespace {

using bank_bill_test::kComm;

// Runs the operations that carry NTOPRMODX, an operation section and a list section, checking what
// reaches the host and how the results return. Request builds the three sections; equal values for
// first and second make the SQRNBR check fail on purpose. A request that passes the checks gets
// its BUSCOD and ATHFLG before it is sent, and a refused one causes no exchange. Tests that loop
// over cases call Reset so that Sent(0) and the count belong to the current case.
class BillOperationsTest : public bank_bill_test::BankBillFixture {
 protected:
  // A request of the operation with its operation record and two list records of SQRNBR first
  // and second.
  static std::string Request(const std::string& operation, const std::string& record,
                             const std::string& list, const std::string& first = "1",
                             const std::string& second = "2") {
    return "[NTOPRMODX]\r\nBUSMOD=00001\r\n[" + operation + "]\r\n" + record + "\r\n[" + list +
           "]\r\nSQRNBR=" + first + "\r\nSQRNBR=" + second + "\r\n";
  }
};

TEST_F(BillOperationsTest, EachCodeSendsItsSectionsWithItsBusinessCode) {
  struct Case {
    const char* code;
    const char* operation;
    const char* list;
    const char* unauthorised;
    const char* authorised;
  };
  // Codes in pairs, such as NTOPRANS and NTOPRASN, share their sections and differ in the business
  // code: the second of a pair takes N29020 whatever the user holds. NTOPRDFS alone in this table
  // has NTOPRECDX as its list.
  const Case cases[] = {
      {"NTOPRANS", "NTOPRANSX", "NTOPRANSX1", "N29014", "N29010"},
      {"NTOPRASN", "NTOPRANSX", "NTOPRANSX1", "N29020", "N29020"},
      {"NTOPRBRG", "NTOPRBRGX", "NTOPRBRGX1", "N29012", "N29010"},
      {"NTOPRBTP", "NTOPRBTPX", "NTOPRBTPX1", "N29015", "N29010"},
      {"NTOPRBPT", "NTOPRBTPX", "NTOPRBTPX1", "N29020", "N29020"},
      {"NTCTSCNL", "NTCTSCNLX", "NTCTSCNLX1", "N29011", "N29010"},
      {"NTCTSCLN", "NTCTSCNLX", "NTCTSCNLX1", "N29020", "N29020"},
      {"NTOPRDFS", "NTOPRDFSX", "NTOPRECDX", "N29011", "N29010"},
  };
  for (const Case& c : cases) {
    for (const bool authorised : {false, true}) {
      SCOPED_TRACE(std::string(c.code) + (authorised ? " authorised" : ""));
      Authorise(authorised);
      com_.Reset();
      com_.On(kComm, c.code).Reply("[NTOPRRTNZ]\r\nERRTXT=bad\r\n");
      EXPECT_EQ(Run(std::string("SDK") + c.code, Request(c.operation, "ATHFLG=Y", c.list)), 0);
      EXPECT_EQ(error_, "");
      ASSERT_EQ(SentCount(), 1u);
      const QVIniPlus sent = Sent(0);
      EXPECT_EQ(sent.GetField("NTOPRMODX", "BUSCOD", 0),
                authorised ? c.authorised : c.unauthorised);
      // The caller sends ATHFLG=Y, so N here proves that the value is overwritten and not merely
      // filled in when absent.
      EXPECT_EQ(sent.GetField(c.operation, "ATHFLG", 0), "N");
      EXPECT_EQ(sent.GetSectionSize(c.list), 2);
      EXPECT_EQ(reply_.ToString(), "[NTOPRRTNZ]\r\nERRTXT=bad ;REQSTS=FIN ;RTNFLG=F\r\n");
    }
  }
}

TEST_F(BillOperationsTest, MissingSectionsAreNamedInOrder) {
  EXPECT_EQ(Run("SDKNTOPRBTP", "[NTOPRMODX]\r\nBUSMOD=1\r\n[NTOPRBTPX]\r\nA=1\r\n"), -3);
  EXPECT_EQ(error_, "there is a lack of interface NTOPRBTPX1!");
  EXPECT_EQ(Run("SDKNTOPRDFS", "[NTOPRMODX]\r\nBUSMOD=1\r\n[NTOPRDFSX]\r\nA=1\r\n"), -3);
  EXPECT_EQ(error_, "there is a lack of interface NTOPRECDX!");
  // Both NTOPRMODX and NTCTSCNLX are absent, and the mode section is the one named.
  EXPECT_EQ(Run("SDKNTCTSCNL", "[NTCTSCNLX1]\r\nA=1\r\n"), -3);
  EXPECT_EQ(error_, "there is a lack of interface NTOPRMODX!");
  EXPECT_EQ(SentCount(), 0u);
}

TEST_F(BillOperationsTest, CompanionFieldsAndTheOrderOfTheChecks) {
  struct Case {
    const char* label;
    const char* function;
    std::string request;
    const char* error;  // empty: sent
  };
  // A given rate needs both its due date and its CAG field. The two cases with SQRNBR 5 twice
  // break both rules at once, so the error shows which check runs first: drawing reports SDKPB11,
  // acceptance SDKCM03. In the NTOPRASN case the bare ACPRAT stands in the second operation
  // record, and the request is sent.
  const Case cases[] = {
      {"rate without due date", "SDKNTOPRANS",
       Request("NTOPRANSX", "ACPRAT=1 ;ACPCAG=2", "NTOPRANSX1"), "SDKPB11"},
      {"no rate, no companions", "SDKNTOPRANS", Request("NTOPRANSX", "A=1", "NTOPRANSX1"), ""},
      {"second record not examined", "SDKNTOPRASN",
       "[NTOPRMODX]\r\nBUSMOD=1\r\n[NTOPRANSX]\r\nA=1\r\nACPRAT=1\r\n[NTOPRANSX1]\r\nSQRNBR=1\r\n",
       ""},
      {"drawing: companions before uniqueness", "SDKNTOPRBRG",
       Request("NTOPRBRGX", "DRWRAT=1 ;DRWDUE=3", "NTOPRBRGX1", "5", "5"), "SDKPB11"},
      {"acceptance: uniqueness before companions", "SDKNTOPRANS",
       Request("NTOPRANSX", "ACPRAT=1 ;ACPDUE=3", "NTOPRANSX1", "5", "5"), "SDKCM03"},
      {"drawing with all companions", "SDKNTOPRBRG",
       Request("NTOPRBRGX", "DRWCAG=2 ;DRWDUE=3 ;DRWRAT=1", "NTOPRBRGX1"), ""},
      {"no business mode", "SDKNTOPRBTP",
       "[NTOPRMODX]\r\nX=1\r\n[NTOPRBTPX]\r\nA=1\r\n[NTOPRBTPX1]\r\nSQRNBR=1\r\n", "SDKBP01"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    com_.Reset();
    // No host code is given because the cases call different functions, and this one reply has to
    // serve whichever is sent.
    com_.On(kComm).Reply("[NTOPRRTNZ]\r\nREQSTS=OPR\r\n");
    const bool sent = std::string(c.error).empty();
    EXPECT_EQ(Run(c.function, c.request), sent ? 0 : -3);
    EXPECT_EQ(error_, c.error);
    EXPECT_EQ(SentCount(), sent ? 1u : 0u);
  }
  // A rate of one blank counts as given.
  QVIniPlus blankRate;
  blankRate.Parse(Request("NTOPRANSX", "ACPCAG=2", "NTOPRANSX1"));
  // The blank is put in directly because Parse would strip it and leave the rate empty, which
  // needs no companions.
  blankRate.PutField("NTOPRANSX", "ACPRAT", " ", 0);
  EXPECT_EQ(Run("SDKNTOPRANS", blankRate), -3);
  EXPECT_EQ(error_, "SDKPB11");
}

TEST_F(BillOperationsTest, AnOperationSectionWithoutRecordGetsOneHoldingTheFlag) {
  com_.On(kComm, "NTOPRBTP").Reply("[NTOPRRTNZ]\r\nREQSTS=OPR\r\n");
  EXPECT_EQ(
      Run("SDKNTOPRBTP", "[NTOPRMODX]\r\nBUSMOD=1\r\n[NTOPRBTPX]\r\n[NTOPRBTPX1]\r\nSQRNBR=1\r\n"),
      0);
  // The closing bar follows a single record, so the flag was written into one new record and
  // nothing else was added.
  EXPECT_EQ(Sent(0).GetVecProperty("NTOPRBTPX").ToString("|"), std::string("ATHFLG=N|"));
}

TEST_F(BillOperationsTest, TheDefenceOperationMakesOneExchangeWhateverTheDialogue) {
  // The second reply is there to be left over: if the operation followed DALCOD=Y, it would take
  // that reply and the count would be 2.
  com_.On(kComm, "NTOPRDFS")
      .Reply("[CLTDALCOD]\r\nDALCOD=Y\r\n[NTOPRRTNZ]\r\nREQSTS=OPR\r\n")
      .Reply("[NTOPRRTNZ]\r\nREQSTS=OPR\r\n");
  EXPECT_EQ(Run("SDKNTOPRDFS", Request("NTOPRDFSX", "A=1", "NTOPRECDX")), 0);
  EXPECT_EQ(SentCount(), 1u);

  // The others follow the dialogue.
  com_.On(kComm, "NTCTSCNL")
      .Reply("[CLTDALCOD]\r\nDALCOD=Y\r\n[NTOPRRTNZ]\r\nREQSTS=OPR\r\n")
      .Reply("[NTOPRRTNZ]\r\nREQSTS=OPR\r\n");
  EXPECT_EQ(Run("SDKNTCTSCNL", Request("NTCTSCNLX", "A=1", "NTCTSCNLX1")), 0);
  // One defence exchange plus two for NTCTSCNL, which answers DALCOD=Y with a second request.
  EXPECT_EQ(SentCount(), 3u);

  com_.On(kComm, "NTOPRBRG").Fail("QVCM400 refused");
  // A failed exchange returns -1 with the host's text unchanged, while refusals by the checks
  // return -3.
  EXPECT_EQ(Run("SDKNTOPRBRG", Request("NTOPRBRGX", "A=1", "NTOPRBRGX1")), -1);
  EXPECT_EQ(error_, "QVCM400 refused");
}

}  // namespace
