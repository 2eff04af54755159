// Draft issue against the QVCom double: the opening record completed and checked before the one
// exchange, the variants of the two issue codes, the issue in settings form with its further
// records, and the pledge sent together with an issue.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "draft_fixture.h"

namespace {

using draft_test::DraftFixture;
using draft_test::kComm;
using legacy_test::Cp936;

// Runs the issue functions of CQVDraft against the QVCom double and compares the request that goes
// out with the one put in. IssueRequest builds a mode section and two opening records, and the
// derived fixtures reshape it for the settings form and for the pledge. A valid request is
// completed from the user's authorisations and the branch, then sent in one exchange. An invalid
// one goes through Refusal, which expects -3 and no exchange, and returns the error text. Most
// fault cases combine or order their faults so that the error shows which check runs first.
class DraftIssueTest : public DraftFixture {
 protected:
  static QVIniPlus IssueRequest(const QVString& openingSection) {
    QVIniPlus request = RequestOf("NTBUSMODY", "MODALS=draft");
    // The values are picked so that completion shows: SEQNBR, RCVBNK and TKTSEQ are to be emptied,
    // ATHFLG is to turn from Y to N, and PAYACC still lacks its branch prefix.
    request.PutProperty(openingSection,
                        QVProperty("NETFLG=A ;PAYBBK=75 ;PAYACC=123456 ;SEQNBR=0001 ;TKTTYP=CCP ;"
                                   "RCVBNK=x ;TKTSEQ=9 ;ATHFLG=Y ;AMOUNT=10.00"),
                        0);
    request.PutProperty(openingSection, QVProperty("NETFLG=Q ;SEQNBR=0002"), 1);
    return request;
  }
  // The error of the issue of name for request; the exchanges must not grow.
  std::string Refusal(const QVString& name, const QVIniPlus& request) {
    const size_t before = Exchanges();
    EXPECT_EQ(Run(name, request), -3) << request.ToString();
    EXPECT_EQ(Exchanges(), before);
    return error_;
  }
};

TEST_F(DraftIssueTest, TheOpeningRecordIsCompletedBeforeTheOneExchange) {
  // Defining an output interface makes the reply filtered, which is why OTHERZ is missing from the
  // result below.
  DefineOutputs("NTECPOPR", {"NTECPOPRZ"});
  com_.On(kComm, "NTECPOPR").Reply("[NTECPOPRZ]\r\nSEQNBR=1\r\n[OTHERZ]\r\nA=1\r\n");
  EXPECT_EQ(Run("SDKECPOPR", IssueRequest("NTOPNINFX")), 0);
  EXPECT_EQ(error_, "");
  EXPECT_EQ(reply_.ToString(), "[NTECPOPRZ]\r\nSEQNBR=1\r\n");
  ASSERT_EQ(SentCodes(), std::vector<std::string>{"NTECPOPR"});
  // Business code and mode are not in the request; they come from the user's authorisation whose
  // alias is draft.
  EXPECT_EQ(SentRecord(0, "NTBUSMODY"), "BUSCOD=N06010 ;BUSMOD=00061 ;MODALS=draft");
  // PAYACC is PAYBBK followed by the account, 75 and 123456 giving 75123456. The missing TRMFLG
  // becomes N, TKTTYP changes from CCP to BCP, and BNKADR is added.
  EXPECT_EQ(SentRecord(0, "NTOPNINFX"),
            "AMOUNT=10.00 ;ATHFLG=N ;BNKADR=" + Cp936(u8"深圳") +
                " ;NETFLG=A ;PAYACC=75123456 ;PAYBBK=75 ;RCVBNK= ;SEQNBR= ;TKTSEQ= ;TKTTYP=BCP ;"
                "TRMFLG=N");
  // Completion applies to record 0; the second opening record goes out unchanged.
  EXPECT_EQ(SentRecord(0, "NTOPNINFX", 1), "NETFLG=Q ;SEQNBR=0002");
}

TEST_F(DraftIssueTest, TheSecondCodeIssuesUnderItsOwnSectionTicketTypeAndBusinessCode) {
  com_.On(kComm, "NTECPMCT").Reply("");
  QVIniPlus request = IssueRequest("NTECPMCTX");
  // The alias must be draft2 here, because that is the one the fixture authorises for N06011.
  request.PutField("NTBUSMODY", "MODALS", "draft2", 0);
  EXPECT_EQ(Run("SDKECPMCT", request), 0);
  ASSERT_EQ(SentCodes(), std::vector<std::string>{"NTECPMCT"});
  EXPECT_EQ(Sent(0).GetField("NTBUSMODY", "BUSCOD", 0), "N06011");
  EXPECT_EQ(Sent(0).GetField("NTBUSMODY", "BUSMOD", 0), "00062");
  // This code overwrites the caller's NETFLG=A with E, whereas SDKECPOPR sends A as given.
  EXPECT_EQ(Sent(0).GetField("NTECPMCTX", "NETFLG", 0), "E");
  EXPECT_EQ(Sent(0).GetField("NTECPMCTX", "TKTTYP", 0), "CCP");
  EXPECT_FALSE(Sent(0).IsSectionExist("NTOPNINFX"));
}

TEST_F(DraftIssueTest, AFaultyRequestIsRefusedWithTheFirstFaultInCheckOrder) {
  struct Case {
    const char* name;
    const char* field;  // a field of the opening record to set; "-" drops the section
    const char* value;
    const char* error;
  };
  // Flags are compared exactly, so a lower-case e or a leading blank is a fault. Dropping the
  // section gives SDKBL05 for the first code, whose NETFLG is then empty, but SDKBL12 for the
  // second, which sets NETFLG itself and so gets as far as the empty branch.
  const std::vector<Case> cases{
      {"SDKECPOPR", "-", "", "SDKBL05"},         {"SDKECPMCT", "-", "", "SDKBL12"},
      {"SDKECPOPR", "NETFLG", "e", "SDKBL05"},   {"SDKECPOPR", "NETFLG", " E", "SDKBL05"},
      {"SDKECPOPR", "TRMFLG", " Y", "SDKBL06"},  {"SDKECPOPR", "TRMFLG", "X", "SDKBL06"},
      {"SDKECPOPR", "PAYBBK", "123", "SDKBL12"}, {"SDKECPOPR", "PAYBBK", "  ", "SDKBL12"},
  };
  for (const Case& c : cases) {
    const QVString section = QVString(c.name) == "SDKECPOPR" ? "NTOPNINFX" : "NTECPMCTX";
    QVIniPlus request = IssueRequest(section);
    if (section == "NTECPMCTX") request.PutField("NTBUSMODY", "MODALS", "draft2", 0);
    if (std::string(c.field) == "-") {
      request.DeleteSection(section);
    } else {
      request.PutField(section, c.field, c.value, 0);
    }
    EXPECT_EQ(Refusal(c.name, request), c.error) << c.name << " " << c.field << "=" << c.value;
  }
  QVIniPlus request = IssueRequest("NTOPNINFX");
  // The three mode faults build on one another: no section at all, then a section without an
  // alias, then an alias that no authorisation carries.
  request.DeleteSection("NTBUSMODY");
  EXPECT_EQ(Refusal("SDKECPOPR", request), "there is a lack of interface NTBUSMODY!");
  request.PutField("NTBUSMODY", "BUSMOD", " ", 0);
  EXPECT_EQ(Refusal("SDKECPOPR", request), "SDKBP01");
  request.PutField("NTBUSMODY", "MODALS", "unknown", 0);
  EXPECT_EQ(Refusal("SDKECPOPR", request), "SDKCM02");
}

TEST_F(DraftIssueTest, BlanksAroundTheBranchPassTheCheckAndAreSentAsGiven) {
  com_.On(kComm).Always().Reply("");
  QVIniPlus request = IssueRequest("NTOPNINFX");
  // The branch is trimmed for its length check, so blank-01 counts as two characters, but the
  // prefix is added untrimmed and PAYACC becomes blank-01123456.
  request.PutField("NTOPNINFX", "PAYBBK", " 01", 0);
  // A flag of blanks counts as missing and is sent as N.
  request.PutField("NTOPNINFX", "TRMFLG", "   ", 0);
  EXPECT_EQ(Run("SDKECPOPR", request), 0);
  // The raw text is searched because parsing a record would trim the leading blank away.
  const std::string sent = com_.Requests(kComm)[0].text;
  EXPECT_NE(sent.find("PAYACC= 01123456 ;"), std::string::npos) << sent;
  EXPECT_NE(sent.find("TRMFLG=N"), std::string::npos) << sent;
}

TEST_F(DraftIssueTest, AHostFailureIsMinusOneWithItsTextAndAnUnfilteredReply) {
  DefineOutputs("NTECPOPR", {"NTECPOPRZ"});
  com_.On(kComm, "NTECPOPR").Fail("host refused");
  // A failed exchange returns -1 and passes on the host's text, unlike the -3 of a refused
  // request.
  EXPECT_EQ(Run("SDKECPOPR", IssueRequest("NTOPNINFX")), -1);
  EXPECT_EQ(error_, "host refused");
  EXPECT_FALSE(reply_.IsSectionExist("NTECPOPRZ"));
}

class DraftIssueSetTest : public DraftIssueTest {
 protected:
  static QVIniPlus SetRequest() {
    QVIniPlus request = IssueRequest("NTECPSETX1");
    request.PutField("NTBUSMODY", "BUSCOD", "N06011", 0);
    request.PutField("NTBUSMODY", "MODALS", "draft2", 0);
    // X would be refused with SDKBL06 by SDKECPOPR; here it must reach the host unchanged, since
    // the settings form does not test this flag in the opening record.
    request.PutField("NTECPSETX1", "TRMFLG", "X", 0);
    request.PutProperty("NTECPSETX2", QVProperty("TRMFLG=Y ;AMOUNT=1"), 0);
    request.PutProperty("NTECPSETX2", QVProperty("TRMFLG=N ;AMOUNT=2"), 1);
    return request;
  }
};

TEST_F(DraftIssueSetTest, TheBusinessCodeComesFromTheRequestAndOnlyFurtherRecordsAreFlagTested) {
  com_.On(kComm, "NTECPSET").Reply("");
  EXPECT_EQ(Run("SDKECPSET", SetRequest()), 0);
  ASSERT_EQ(SentCodes(), std::vector<std::string>{"NTECPSET"});
  // BUSCOD is taken from the request, and BUSMOD=00062 is filled in from the authorisation for
  // N06011 and draft2.
  EXPECT_EQ(SentRecord(0, "NTBUSMODY"), "BUSCOD=N06011 ;BUSMOD=00062 ;MODALS=draft2");
  EXPECT_EQ(Sent(0).GetField("NTECPSETX1", "TRMFLG", 0), "X");
  EXPECT_EQ(Sent(0).GetField("NTECPSETX1", "TKTTYP", 0), "CCP");
  EXPECT_EQ(Sent(0).GetField("NTECPSETX1", "PAYACC", 0), "75123456");
  EXPECT_EQ(Sent(0).GetField("NTECPSETX1", "BNKADR", 0), Cp936(u8"深圳"));
  EXPECT_EQ(Sent(0).GetVecProperty("NTECPSETX2").size(), 2u);
}

TEST_F(DraftIssueSetTest, FaultsAreReportedInCheckOrder) {
  QVIniPlus request = SetRequest();
  // The fault sits in the second further record, so the check has to go beyond the first one.
  request.PutField("NTECPSETX2", "TRMFLG", "Q", 1);
  EXPECT_EQ(Refusal("SDKECPSET", request), "SDKBL06");
  // The faulty further record is still there, so SDKBL05 proves that the opening record is checked
  // first.
  request.PutField("NTECPSETX1", "NETFLG", "X", 0);
  EXPECT_EQ(Refusal("SDKECPSET", request), "SDKBL05");

  request = SetRequest();
  request.PutField("NTECPSETX2", "TRMFLG", " N", 0);
  EXPECT_EQ(Refusal("SDKECPSET", request), "SDKBL06");
  // A missing flag is refused in a further record, while a missing one in the opening record of
  // SDKECPOPR becomes N.
  request["NTECPSETX2"][0].erase("TRMFLG");
  EXPECT_EQ(Refusal("SDKECPSET", request), "SDKBL06");

  // The prepared opening record stays in the request of a refused further record.
  QVString code = "NTECPSET";
  QVIniPlus reply;
  QVString error;
  // The method is called directly because it edits the request in place, and Run takes it as
  // const. It expects the host code, not the SDK name.
  EXPECT_EQ(manager_.IssueDraftSet(code, request, reply, error), -3);
  EXPECT_EQ(request.GetField("NTECPSETX1", "PAYACC", 0), "75123456");

  request = SetRequest();
  request.PutField("NTBUSMODY", "BUSCOD", "", 0);
  EXPECT_EQ(Refusal("SDKECPSET", request), "SDKCM01");
  // BUSCOD is still blank, yet the missing section is reported: the presence of sections is
  // checked before the business code.
  request.DeleteSection("NTECPSETX2");
  EXPECT_EQ(Refusal("SDKECPSET", request), "there is a lack of interface NTECPSETX2!");
}

class PledgeWithIssueTest : public DraftIssueTest {
 protected:
  static QVIniPlus PledgeRequest() {
    QVIniPlus request = IssueRequest("NTOPNINFX");
    // The pledge needs no mode section; its alias travels in the MODALS field of NTGAGOPRX.
    request.DeleteSection("NTBUSMODY");
    request.PutProperty("NTGAGOPRX",
                        QVProperty("MODALS=draft ;GAGAPP=L ;BBKNBR=10 ;TRSACC=555 ;YURREF=R1"), 0);
    request.PutProperty("NTTKTINFX", QVProperty("TKTNBR=T1"), 0);
    // The old reference is there to be overwritten by the pledge's YURREF.
    request.PutField("NTOPNINFX", "YURREF", "old", 0);
    return request;
  }
};

TEST_F(PledgeWithIssueTest, ThePledgeAndTheOpeningRecordAreBothPrepared) {
  com_.On(kComm, "NTGEPOPR").Reply("");
  EXPECT_EQ(Run("SDKGEPOPR", PledgeRequest()), 0);
  ASSERT_EQ(SentCodes(), std::vector<std::string>{"NTGEPOPR"});
  // GAGAPP=L is replaced by P, and TRSACC gets its branch in front, 10 and 555 giving 10555.
  EXPECT_EQ(SentRecord(0, "NTGAGOPRX"),
            "ATHFLG=N ;BBKNBR=10 ;BUSCOD=N06010 ;BUSMOD=00061 ;GAGAPP=P ;MODALS=draft ;"
            "TRSACC=10555 ;YURREF=R1");
  // The opening record is completed as in a plain issue, except that no BNKADR is added and
  // YURREF=R1 is copied from the pledge.
  EXPECT_EQ(SentRecord(0, "NTOPNINFX"),
            "AMOUNT=10.00 ;ATHFLG=N ;NETFLG=A ;PAYACC=75123456 ;PAYBBK=75 ;RCVBNK= ;SEQNBR= ;"
            "TKTSEQ= ;TKTTYP=BCP ;TRMFLG=N ;YURREF=R1");
  EXPECT_EQ(SentRecord(0, "NTTKTINFX"), "TKTNBR=T1");
}

TEST_F(PledgeWithIssueTest, MissingPledgeFieldsAreSentEmptyAndAFaultyOpeningIsRefused) {
  com_.On(kComm, "NTGEPOPR").Reply("");
  QVIniPlus request = PledgeRequest();
  // This replaces the whole pledge record, so BBKNBR and YURREF are gone. The missing branch is
  // sent empty and TRSACC stays 555 with no prefix.
  request.PutProperty("NTGAGOPRX", QVProperty("MODALS=draft ;TRSACC=555"), 0);
  request.PutField("NTOPNINFX", "BNKADR", "kept", 0);
  EXPECT_EQ(Run("SDKGEPOPR", request), 0);
  EXPECT_EQ(SentRecord(0, "NTGAGOPRX"),
            "ATHFLG=N ;BBKNBR= ;BUSCOD=N06010 ;BUSMOD=00061 ;GAGAPP=P ;MODALS=draft ;TRSACC=555");
  // The pledge's missing reference still overwrites the old one, leaving YURREF empty.
  EXPECT_EQ(Sent(0).GetField("NTOPNINFX", "YURREF", 0), "");
  EXPECT_EQ(Sent(0).GetField("NTOPNINFX", "BNKADR", 0), "kept");

  request = PledgeRequest();
  request.PutField("NTOPNINFX", "NETFLG", "", 0);
  QVString code = "NTGEPOPR";
  QVIniPlus reply;
  QVString error;
  EXPECT_EQ(manager_.PledgeWithIssue(code, request, reply, error), -3);
  EXPECT_EQ(error, "SDKBL05");
  // The pledge is prepared before the opening record is checked, so its changes stay in the
  // refused request.
  EXPECT_EQ(request.GetField("NTGAGOPRX", "GAGAPP", 0), "P");
  EXPECT_EQ(request.GetField("NTGAGOPRX", "TRSACC", 0), "10555");
  // The one exchange is that of the successful run above; the refusal added none.
  EXPECT_EQ(Exchanges(), 1u);
  // NETFLG is still empty, but the missing section is reported first.
  request.DeleteSection("NTTKTINFX");
  EXPECT_EQ(Refusal("SDKGEPOPR", request), "there is a lack of interface NTTKTINFX!");
}

}  // namespace
