// Operations on held drafts and cash requests against the QVCom double: each code's section
// check, business code, prepared record and host transaction, and the refusals of their checks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "draft_fixture.h"

namespace {

using draft_test::DraftFixture;
using draft_test::kComm;

// Sends held-draft operations and cash requests through the draft manager and compares the records
// that reach the scripted host double field by field. OperationRequest builds a request the checks
// accept; a test then alters a field or section and either runs it and reads back what was sent,
// or expects a particular refusal. Exchanges are numbered from zero within a test, so an index
// such as Sent(1) depends on how many calls went out before it. CashRequestsTest reuses the
// fixture with a request builder of its own.
class HeldDraftOperationsTest : public DraftFixture {
 protected:
  // A request for the operation of name with its operation section and ticket information.
  static QVIniPlus OperationRequest(const QVString& name, const QVString& alias = "draft") {
    // Three codes share the section of a sibling operation: SDKMWTOPR becomes NTMWTOPR but travels
    // in NTWRTOPRX. Other codes append X, so SDKGAGOPR uses NTGAGOPRX.
    const QVString code = CQVDraft::HostCodeOf(name);
    const QVString section = code == "NTMWTOPR"   ? "NTWRTOPRX"
                             : code == "NTMBKOPR" ? "NTBCKOPRX"
                             : code == "NTRMCHOR" ? "NTRCVOPRX"
                                                  : code + "X";
    QVIniPlus request;
    // The values are chosen to show rewriting: ATHFLG=Y, a fixed N06010 and accounts without their
    // branch all differ from what some operations must send.
    request.PutProperty(section,
                        QVProperty("ATHFLG=Y ;BBKNBR=75 ;BUSCOD=N06010 ;GAGAPP=L ;MODALS=" + alias +
                                   " ;PAYACC=456 ;TRSACC=123"),
                        0);
    // NTASHOPR takes its ticket data in NTASHINFX; the missing-section checks below delete
    // sections by these same names.
    request.PutProperty(code == "NTASHOPR" ? "NTASHINFX" : "NTTKTINFX",
                        QVProperty("TKTNBR=T1 ;SUBSEQ=9"), 0);
    return request;
  }
};

TEST_F(HeldDraftOperationsTest, EachCodeSendsItsPreparedRecordUnderItsBusinessCode) {
  struct Case {
    const char* name;
    const char* section;
    const char* expected;
  };
  // Records are compared as text with fields in name order, so ATHFLG and BBKNBR go in front of
  // these pieces and PAYACC and TRSACC behind. Alias draft resolves to mode 00061 under N06010,
  // draft2 to 00062 under N06011.
  const std::string first = "BUSCOD=N06010 ;BUSMOD=00061 ;GAGAPP=L ;MODALS=draft ;";
  const std::string second = "BUSCOD=N06011 ;BUSMOD=00062 ;GAGAPP=L ;MODALS=draft2 ;";
  // The last column shows where branch 75 is joined: five operations turn TRSACC 123 into 75123,
  // SDKASHOPR turns PAYACC 456 into 75456, and the other four leave both accounts alone.
  const std::vector<Case> cases{
      {"SDKWRTOPR", "NTWRTOPRX", "PAYACC=456 ;TRSACC=123"},
      {"SDKMWTOPR", "NTWRTOPRX", "PAYACC=456 ;TRSACC=123"},
      {"SDKBCKOPR", "NTBCKOPRX", "PAYACC=456 ;TRSACC=75123"},
      {"SDKMBKOPR", "NTBCKOPRX", "PAYACC=456 ;TRSACC=75123"},
      {"SDKGAGOPR", "NTGAGOPRX", "PAYACC=456 ;TRSACC=75123"},
      {"SDKQUTOPR", "NTQUTOPRX", "PAYACC=456 ;TRSACC=123"},
      {"SDKPMGOPR", "NTPMGOPRX", "PAYACC=456 ;TRSACC=123"},
      {"SDKASHOPR", "NTASHOPRX", "PAYACC=75456 ;TRSACC=123"},
      {"SDKRCVOPR", "NTRCVOPRX", "PAYACC=456 ;TRSACC=75123"},
      {"SDKRMCHOR", "NTRCVOPRX", "PAYACC=456 ;TRSACC=75123"},
  };
  com_.On(kComm).Always().Reply("");
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    const QVString code = CQVDraft::HostCodeOf(c.name);
    // These three go out under N06011 although the request says N06010, so they need the alias
    // that exists under N06011.
    const bool isSecond = code == "NTMWTOPR" || code == "NTMBKOPR" || code == "NTRMCHOR";
    EXPECT_EQ(Run(c.name, OperationRequest(c.name, isSecond ? "draft2" : "draft")), 0)
        << c.name << ": " << error_;
    // Case i must own exchange i; stopping here keeps the indexed reads below from running past
    // the list or reading another case's record.
    ASSERT_EQ(Exchanges(), i + 1);
    EXPECT_EQ(SentCodes()[i], code);
    // Quotation and pledge release send ATHFLG as it came.
    const bool keepsAuthority = code == "NTQUTOPR" || code == "NTPMGOPR";
    const std::string athflg = keepsAuthority ? "ATHFLG=Y ;BBKNBR=75 ;" : "ATHFLG=N ;BBKNBR=75 ;";
    EXPECT_EQ(SentRecord(i, c.section), athflg + (isSecond ? second : first) + c.expected)
        << c.name;
    // The two endorsement codes blank the SUBSEQ of 9 that the request carries; the others pass it
    // on.
    const bool endorsement = code == "NTWRTOPR" || code == "NTMWTOPR";
    EXPECT_EQ(SentRecord(i, code == "NTASHOPR" ? "NTASHINFX" : "NTTKTINFX"),
              endorsement ? "SUBSEQ= ;TKTNBR=T1" : "SUBSEQ=9 ;TKTNBR=T1")
        << c.name;
  }
}

TEST_F(HeldDraftOperationsTest, RecordChecksRefuseBeforeAnyExchange) {
  struct Case {
    const char* name;
    const char* field;
    const char* value;  // nullptr: the field is removed
    const char* error;
  };
  // A branch must have two characters, so "7", "123", a blank and a missing one fail alike. GAGAPP
  // is compared without trimming or folding case. An empty BUSCOD is refused for SDKPMGOPR,
  // whereas SDKBCKOPR fills in its own, as the end of this test shows.
  const std::vector<Case> cases{
      {"SDKBCKOPR", "BBKNBR", "7", "SDKBL14"},     {"SDKBCKOPR", "BBKNBR", "123", "SDKBL14"},
      {"SDKBCKOPR", "BBKNBR", nullptr, "SDKBL14"}, {"SDKASHOPR", "BBKNBR", "   ", "SDKBL14"},
      {"SDKGAGOPR", "GAGAPP", "l", "SDKBL04"},     {"SDKGAGOPR", "GAGAPP", " L", "SDKBL04"},
      {"SDKGAGOPR", "GAGAPP", "P", "SDKBL04"},     {"SDKPMGOPR", "BUSCOD", "", "SDKCM01"},
      {"SDKQUTOPR", "MODALS", "", "SDKBP01"},      {"SDKBCKOPR", "MODALS", "nobody", "SDKCM02"},
  };
  for (const Case& c : cases) {
    QVIniPlus request = OperationRequest(c.name);
    // Appending X is enough because no name in this table shares a sibling's section; a case for
    // SDKMWTOPR, SDKMBKOPR or SDKRMCHOR would need the mapping from OperationRequest.
    const QVString section = CQVDraft::HostCodeOf(c.name) + "X";
    if (c.value == nullptr) {
      request[section][0].erase(c.field);
    } else {
      request.PutField(section, c.field, c.value, 0);
    }
    EXPECT_EQ(Refusal(c.name, request), c.error) << c.name << " " << c.field;
  }
  // Ticket information under the usual name does not stand in for NTASHINFX.
  QVIniPlus request = OperationRequest("SDKASHOPR");
  request.DeleteSection("NTASHINFX");
  request.PutProperty("NTTKTINFX", QVProperty("TKTNBR=T1"), 0);
  EXPECT_EQ(Refusal("SDKASHOPR", request), "there is a lack of interface NTASHINFX!");
  request = OperationRequest("SDKMBKOPR");
  request.DeleteSection("NTTKTINFX");
  EXPECT_EQ(Refusal("SDKMBKOPR", request), "there is a lack of interface NTTKTINFX!");
  // With both sections gone the error names the operation section, so that one is looked for
  // first.
  request.DeleteSection("NTBCKOPRX");
  EXPECT_EQ(Refusal("SDKMBKOPR", request), "there is a lack of interface NTBCKOPRX!");

  // A failed check leaves the resolved business mode in the request, not the joined account.
  request = OperationRequest("SDKBCKOPR");
  request.PutField("NTBCKOPRX", "BBKNBR", "7", 0);
  request.PutField("NTBCKOPRX", "MODALS", "draft", 0);
  request.PutField("NTBCKOPRX", "BUSCOD", "", 0);
  QVString code = "NTBCKOPR";
  QVIniPlus reply;
  QVString error;
  // The handler is called directly because Execute leaves the caller's request as it was, which
  // would hide how far the handler got before the branch "7" failed.
  EXPECT_EQ(manager_.BckOpr(code, request, reply, error), -3);
  EXPECT_EQ(request.GetField("NTBCKOPRX", "BUSCOD", 0), "N06010");
  EXPECT_EQ(request.GetField("NTBCKOPRX", "TRSACC", 0), "123");
  EXPECT_EQ(request.GetField("NTBCKOPRX", "ATHFLG", 0), "Y");
}

TEST_F(HeldDraftOperationsTest, BranchesAreJoinedAsGivenAndMayBeAbsentWhereUnchecked) {
  com_.On(kComm).Always().Reply("");
  QVIniPlus request = OperationRequest("SDKBCKOPR");
  // Four characters pass the two-character check because of the surrounding blanks, yet the join
  // uses the raw value: " 75 " and "123" give " 75 123".
  request.PutField("NTBCKOPRX", "BBKNBR", " 75 ", 0);
  EXPECT_EQ(Run("SDKBCKOPR", request), 0);
  EXPECT_NE(com_.Requests(kComm)[0].text.find("TRSACC= 75 123"), std::string::npos);

  request = OperationRequest("SDKRMCHOR", "draft2");
  // SDKRMCHOR does not check the branch. A missing one joins as empty text, leaving 123, and the
  // sent record gains an empty BBKNBR.
  request["NTRCVOPRX"][0].erase("BBKNBR");
  EXPECT_EQ(Run("SDKRMCHOR", request), 0);
  EXPECT_EQ(Sent(1).GetField("NTRCVOPRX", "TRSACC", 0), "123");
  EXPECT_TRUE(Sent(1).GetProperty("NTRCVOPRX", 0).ContainsKey("BBKNBR"));

  // Ticket information present without records: the endorsement adds one holding SUBSEQ.
  request = OperationRequest("SDKWRTOPR");
  // Clearing the records keeps the section itself, so the section check still passes.
  request["NTTKTINFX"].clear();
  EXPECT_EQ(Run("SDKWRTOPR", request), 0);
  EXPECT_EQ(SentRecord(2, "NTTKTINFX"), "SUBSEQ=");
}

TEST_F(HeldDraftOperationsTest, AHostFailureIsMinusOneWithItsText) {
  // With NTGAGOPRZ as the defined output, OTHERZ must disappear from the successful reply.
  DefineOutputs("NTGAGOPR", {"NTGAGOPRZ"});
  // Scripted answers are used up in order: the first run meets the failure, the second the reply.
  com_.On(kComm, "NTGAGOPR")
      .Fail("host refused")
      .Reply("[NTGAGOPRZ]\r\nA=1\r\n[OTHERZ]\r\nB=1\r\n");
  EXPECT_EQ(Run("SDKGAGOPR", OperationRequest("SDKGAGOPR")), -1);
  EXPECT_EQ(error_, "host refused");
  EXPECT_EQ(Run("SDKGAGOPR", OperationRequest("SDKGAGOPR")), 0);
  EXPECT_EQ(error_, "");
  EXPECT_EQ(reply_.ToString(), "[NTGAGOPRZ]\r\nA=1\r\n");
}

class CashRequestsTest : public HeldDraftOperationsTest {
 protected:
  // TRSACC=999 and ATHFLG=Y are there to be overwritten, and BUSCOD is left out so that the one
  // sent can only come from the manager.
  static QVIniPlus CashRequest(const QVString& section, const QVString& alias) {
    QVIniPlus request;
    request.PutProperty(
        section,
        QVProperty("MODALS=" + alias + " ;ACTFLG=Y ;CRTBBK=75 ;CSHAPP=A ;TRSACC=999 ;ATHFLG=Y"), 0);
    request.PutProperty("NTTKTINFX", QVProperty("TKTNBR=T1"), 0);
    return request;
  }
};

TEST_F(CashRequestsTest, TheRequestIsSentWithoutTransferAccountUnderItsCodesBusinessCode) {
  com_.On(kComm).Always().Reply("");
  EXPECT_EQ(Run("SDKCSHOPR", CashRequest("NTCSHOPRX", "draft")), 0);
  // The transfer account is sent as an empty field, not removed, and ATHFLG turns from Y to N.
  EXPECT_EQ(SentRecord(0, "NTCSHOPRX"),
            "ACTFLG=Y ;ATHFLG=N ;BUSCOD=N06010 ;BUSMOD=00061 ;CRTBBK=75 ;CSHAPP=A ;MODALS=draft ;"
            "TRSACC=");
  QVIniPlus request = CashRequest("NTCHMHORX", "draft2");
  // A stray section of the sibling operation, with a flag that would fail its check, must go
  // through untouched when SDKCHMHOR runs.
  request.PutProperty("NTCSHOPRX", QVProperty("ACTFLG=bad"), 0);
  EXPECT_EQ(Run("SDKCHMHOR", request), 0);
  EXPECT_EQ(SentCodes(), (std::vector<std::string>{"NTCSHOPR", "NTCHMHOR"}));
  EXPECT_EQ(Sent(1).GetField("NTCHMHORX", "BUSCOD", 0), "N06011");
  EXPECT_EQ(SentRecord(1, "NTCSHOPRX"), "ACTFLG=bad");
  // With ACTFLG=N an empty CRTBBK is accepted; with Y, a blank one gives SDKBL02 in the next test.
  request.PutField("NTCHMHORX", "ACTFLG", "N", 0);
  request.PutField("NTCHMHORX", "CRTBBK", "", 0);
  EXPECT_EQ(Run("SDKCHMHOR", request), 0);
}

TEST_F(CashRequestsTest, FlagsAreCheckedAfterTheBusinessModeInOrder) {
  struct Case {
    const char* field;
    const char* value;  // nullptr: removed
    const char* error;
  };
  // The draft2 case fails with SDKCM02 because SDKCSHOPR looks the alias up under N06010, where it
  // is unknown.
  const std::vector<Case> cases{
      {"ACTFLG", "y", "SDKBL01"},   {"ACTFLG", " Y", "SDKBL01"},     {"ACTFLG", nullptr, "SDKBL01"},
      {"CRTBBK", "   ", "SDKBL02"}, {"CSHAPP", "C", "SDKBL03"},      {"CSHAPP", nullptr, "SDKBL03"},
      {"MODALS", "", "SDKBP01"},    {"MODALS", "draft2", "SDKCM02"},
  };
  for (const Case& c : cases) {
    QVIniPlus request = CashRequest("NTCSHOPRX", "draft");
    if (c.value == nullptr) {
      request["NTCSHOPRX"][0].erase(c.field);
    } else {
      request.PutField("NTCSHOPRX", c.field, c.value, 0);
    }
    // This case carries two faults, an empty alias and a bad ACTFLG; getting SDKBP01 proves that
    // the mode is resolved before the flags are checked.
    if (std::string(c.error) == "SDKBP01") request.PutField("NTCSHOPRX", "ACTFLG", "x", 0);
    EXPECT_EQ(Refusal("SDKCSHOPR", request), c.error) << c.field;
  }
  QVIniPlus request = CashRequest("NTCSHOPRX", "draft");
  request.DeleteSection("NTTKTINFX");
  EXPECT_EQ(Refusal("SDKCSHOPR", request), "there is a lack of interface NTTKTINFX!");
  EXPECT_EQ(Refusal("SDKCSHOPR", QVIniPlus()), "there is a lack of interface NTCSHOPRX!");
}

}  // namespace
