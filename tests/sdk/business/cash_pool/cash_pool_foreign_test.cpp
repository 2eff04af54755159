// CashPoolForeign against the QVCom double: the name list and the dispatch by host code, the
// input section each operation needs, the relation defaults, and the account-relation query with
// its business mode, query type and durations.
#include "sdk/business/cash_pool/cash_pool_foreign.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "cash_pool_fixture.h"

namespace {

using cash_pool_test::kComm;
using cash_pool_test::kCompanyRelation;
using cash_pool_test::Outcome;

// Runs CashPoolForeign against scripted host replies and compares the result code, the error text,
// the request that reached the double and the response. The codes met here are 0 for a completed
// call, -1 for a failed host call, -3 for a refused request and -9 for a name that is not served.
// AccountRelationsTest derives from this fixture and adds a request builder for SDKNTDUPACC.
// Requests pile up in the double within a test, so a loop that reads Sent(0) for each case must
// call com_.Reset() first and script its replies again.
class CashPoolForeignTest : public cash_pool_test::CashPoolFixture {
 protected:
  CashPoolForeign manager_;
};

// The list is compared as one string, so the order of the names and the " ;" between them are
// fixed, with no separator after the last name.
TEST_F(CashPoolForeignTest, TheNameListAndTheUnservedNames) {
  EXPECT_EQ(manager_.FunctionList(),
            "SDKNTCSHINQ ;SDKNTUFDTOT ;SDKNTCRLQRY ;SDKNTHSTINQ ;SDKNTUITINQ ;SDKNTUITIN1 ;"
            "SDKNTINRINQ ;SDKNTUIRMNT ;SDKNTDAYBRW ;SDKNTPYOOPR ;SDKNTUDYTRD ;SDKNTWDYLST ;"
            "SDKNTDUPACC ;SDKNTCRLINQ ;SDKNTCRLINF");
  const QVIniPlus before = Packet("[KEPT]\r\nA=1\r\n");
  // Each name misses a served one in one way: letter case, a trailing blank, no SDK prefix, the
  // prefix alone, nothing at all. Matching is therefore exact, without trimming or case folding.
  for (const std::string name : {"sdkntcshinq", "SDKNTCSHINQ ", "NTCSHINQ", "SDK", ""}) {
    SCOPED_TRACE("[" + name + "]");
    // The request holds the section that SDKNTCSHINQ needs, so only the name can be the reason for
    // the refusal. The response passed in must come back unchanged.
    const Outcome outcome = Run(manager_, name, Packet("[NTCSHINQX]\r\nA=1\r\n"), before);
    EXPECT_EQ(outcome.result, -9);
    EXPECT_EQ(outcome.error,
              "Function is not supported by CashPoolForeign Module. FuncName=" + name);
    EXPECT_EQ(outcome.response.ToString(), before.ToString());
  }
  EXPECT_TRUE(com_.Requests(kComm).empty());
}

TEST_F(CashPoolForeignTest, EachOperationNeedsItsInputSection) {
  struct Case {
    std::string function;
    std::string section;
  };
  // SDKNTUFDTOT, SDKNTUITINQ, SDKNTUIRMNT and SDKNTDUPACC need a section that is not named after
  // their host code, so the section cannot be derived from the function name.
  const Case cases[] = {
      {"SDKNTCSHINQ", "NTCSHINQX"}, {"SDKNTUFDTOT", "NTUCPACCX"}, {"SDKNTCRLQRY", "NTCRLQRYX"},
      {"SDKNTHSTINQ", "NTHSTINQX"}, {"SDKNTUITINQ", "NTINTINQX"}, {"SDKNTUITIN1", "NTUITIN1X"},
      {"SDKNTINRINQ", "NTINRINQX"}, {"SDKNTUIRMNT", "NTINRMNTX"}, {"SDKNTWDYLST", "NTWDYLSTX"},
      {"SDKNTDUPACC", "NTBUSMODY"}, {"SDKNTCRLINQ", "NTCRLINQX"}, {"SDKNTCRLINF", "NTCRLINFX"},
  };
  // Sections named like the host code do not stand in for the input section.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.function);
    // Dropping SDK turns SDKNTUFDTOT into NTUFDTOT; the request then holds NTUFDTOTX and
    // NTUFDTOTY, and neither satisfies the need for NTUCPACCX.
    const std::string code = c.function.substr(3);
    const Outcome outcome =
        Run(manager_, c.function, Packet("[" + code + "X]\r\nA=1\r\n[" + code + "Y]\r\nA=1\r\n"));
    if (c.section == code + "X") {
      // This operation's section is the one given: it passes the section check.
      EXPECT_NE(outcome.error, "there is a lack of interface " + c.section + "!");
      // No reply is scripted in this test, so what happens after the section check is left open.
      continue;
    }
    EXPECT_EQ(outcome.result, -3);
    EXPECT_EQ(outcome.error, "there is a lack of interface " + c.section + "!");
  }
  // An empty request must be refused by every row, including the ones skipped above.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.function);
    const Outcome outcome = Run(manager_, c.function, QVIniPlus());
    EXPECT_EQ(outcome.result, -3);
    EXPECT_EQ(outcome.error, "there is a lack of interface " + c.section + "!");
  }
}

TEST_F(CashPoolForeignTest, APassedThroughListIsSentAsReceivedUnderItsOwnCode) {
  // DALCOD=N ends the call after one exchange. The CLTDALCOD section that carries it must not show
  // up in the response.
  com_.On(kComm, "NTWDYLST").Reply("[NTWDYLSTZ]\r\nN=1\r\n[CLTDALCOD]\r\nDALCOD=N\r\n");
  DefineOutputs("NTWDYLST", {"NTWDYLSTZ"});
  // The operation does not need EXTRA; its arrival at the host shows that the request is forwarded
  // whole rather than rebuilt from known sections.
  const QVIniPlus request = Packet("[NTWDYLSTX]\r\nBUSCOD= ;RELNBR= 1 \r\n[EXTRA]\r\nA=1\r\n");

  const Outcome outcome = Run(manager_, "SDKNTWDYLST", request);

  ASSERT_EQ(outcome.result, 0) << outcome.error;
  ASSERT_EQ(SentCodes(), std::vector<std::string>{"NTWDYLST"});
  EXPECT_EQ(Sent(0).ToString(), request.ToString());
  EXPECT_EQ(outcome.response.ToString(), "[NTWDYLSTZ]\r\nN=1\r\n");
}

TEST_F(CashPoolForeignTest, RelationDefaults) {
  struct Case {
    std::string relation;
    std::string poolRelation;
    bool accepted;
    std::string sentRelation;
    std::string sentPoolRelation;
  };
  // The one refused pairing is a pool relation without a relation. When both are empty, both
  // become ten asterisks; with R1 alone, R1 stays and only CPLREL is filled.
  const Case cases[] = {
      {"", "", true, "**********", "**********"},
      {"R1", "", true, "R1", "**********"},
      {"R1", "P1", true, "R1", "P1"},
      {"", "P1", false, "", "P1"},
      {" ", "P1", true, " ", "P1"},  // a blank counts as given
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("[" + c.relation + "][" + c.poolRelation + "]");
    QVProperty record;
    record["RELNBR"] = c.relation;
    record["CPLREL"] = c.poolRelation;
    QVString error;
    // The record is completed in place, and the verdict comes back through the return value and
    // the error text.
    EXPECT_EQ(CashPoolForeign::ApplyRelationDefaults(record, error), c.accepted);
    EXPECT_EQ(error, c.accepted ? "" : "SDKWH04");
    if (!c.accepted) continue;
    EXPECT_EQ(record["RELNBR"], c.sentRelation);
    EXPECT_EQ(record["CPLREL"], c.sentPoolRelation);
  }
}

class AccountRelationsTest : public CashPoolForeignTest {
 protected:
  using Fields = std::vector<std::pair<std::string, std::string>>;

  // Field values are set one by one so that blanks at their ends stay.
  Outcome Query(const Fields& mode, const Fields& query) {
    QVIniPlus request;
    // Index 0 puts all pairs into one record, the first of the section.
    for (const auto& [name, value] : mode) request.PutField("NTBUSMODY", name, value, 0);
    for (const auto& [name, value] : query) request.PutField("NTUCPACCX", name, value, 0);
    return Run(manager_, "SDKNTDUPACC", request);
  }
};

TEST_F(AccountRelationsTest, TheBusinessModeOfEveryStep) {
  struct Case {
    // BUSMOD must come first and MODALS second, because the trace below reads them by position.
    Fields mode;           // the NTBUSMODY record
    std::string sentMode;  // BUSMOD sent, or the refusal
  };
  // The lookup uses the modes set by the fixture. "pool" exists twice, as 00011 under N10011 and
  // as 00003 under N02030; the expected 00011 shows that the business code takes part in the
  // match.
  const Case cases[] = {
      {{{"BUSMOD", "*****"}, {"MODALS", ""}}, "*****"},
      {{{"BUSMOD", "***** "}, {"MODALS", ""}}, "***** "},  // not the wildcard: kept as given
      {{{"BUSMOD", ""}, {"MODALS", "view"}}, "00012"},     // looked up whatever the step
      {{{"BUSMOD", ""}, {"MODALS", "pool"}}, "00011"},
      {{{"BUSMOD", "00099"}, {"MODALS", "none"}}, "00099"},  // given: not checked
      {{{"BUSMOD", ""}, {"MODALS", "none"}}, "SDKCM02"},
      {{{"BUSMOD", "  "}, {"MODALS", " "}}, "SDKBP01"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("[" + c.mode[0].second + "][" + c.mode[1].second + "]");
    com_.Reset();
    com_.On(kComm).Always().Reply("");
    // A valid query type keeps the second record out of play, so a refusal can only come from the
    // business mode.
    const Outcome outcome = Query(c.mode, {{"QRYTYP", "A"}});
    // A sentMode that begins with SDK is an error code; rfind with position 0 matches at the start
    // only.
    if (c.sentMode.rfind("SDK", 0) == 0) {
      EXPECT_EQ(outcome.result, -3);
      EXPECT_EQ(outcome.error, c.sentMode);
      EXPECT_TRUE(com_.Requests(kComm).empty());
      continue;
    }
    ASSERT_EQ(outcome.result, 0) << outcome.error;
    // The raw text: reading it back would trim the blank.
    EXPECT_NE(SentTexts().at(0).find("BUSMOD=" + c.sentMode + " ;"), std::string::npos);
    // No row supplies BUSCOD, so the manager must have filled it in.
    EXPECT_EQ(Sent(0).GetField("NTBUSMODY", "BUSCOD", 0), "N10011");
  }
}

TEST_F(AccountRelationsTest, TheQueryTypeChoosesTheRelationNumber) {
  struct Case {
    Fields query;
    std::string sent;  // the NTUCPACCX record sent, or the refusal
  };
  // Type A replaces both relation numbers with asterisks, even the given 12345 and P1. An empty or
  // absent type sends the company's own number instead of 12345. Other fields such as ACC pass
  // through. The type is not trimmed, so " A" and a single blank are refused.
  const Case cases[] = {
      {{{"QRYTYP", "A"}, {"RELNBR", "12345"}, {"CPLREL", "P1"}, {"ACC", "7"}},
       "ACC=7 ;CPLREL=********** ;QRYTYP=A ;RELNBR=**********"},
      {{{"QRYTYP", ""}, {"RELNBR", "12345"}},
       "CPLREL=********** ;QRYTYP= ;RELNBR=" + std::string(kCompanyRelation)},
      {{{"RELNBR", "12345"}},
       "CPLREL=********** ;QRYTYP= ;RELNBR=" + std::string(kCompanyRelation)},
      {{{"QRYTYP", "a"}}, "SDKWH05"},
      {{{"QRYTYP", "B"}}, "SDKWH05"},
      {{{"QRYTYP", " A"}}, "SDKWH05"},
      {{{"QRYTYP", " "}}, "SDKWH05"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sent);
    com_.Reset();
    com_.On(kComm).Always().Reply("");
    const Outcome outcome = Query({{"BUSMOD", "*****"}}, c.query);
    if (c.sent == "SDKWH05") {
      EXPECT_EQ(outcome.result, -3);
      EXPECT_EQ(outcome.error, "SDKWH05");
      EXPECT_TRUE(com_.Requests(kComm).empty());
      continue;
    }
    ASSERT_EQ(outcome.result, 0) << outcome.error;
    // The text lists the fields by name, not in the order they were put, so the expected strings
    // are alphabetical.
    EXPECT_EQ(Sent(0).GetProperty("NTUCPACCX", 0).ToString(" ;", false, true), c.sent);
  }
}

TEST_F(AccountRelationsTest, TheDurationsLoseTheirLeadingZeros) {
  // 007 becomes 7 and 000 becomes 0, keeping one digit. In the second record FATDUR is empty and
  // SUBDUR is absent, and both come back as 0.
  com_.On(kComm, "NTDUPACC")
      .Reply("[NTUCPACCZ]\r\nFATDUR=007 ;SUBDUR=000 ;N=1\r\nFATDUR= ;N=2\r\n[OTHERZ]\r\nA=1\r\n");
  Outcome outcome = Query({{"BUSMOD", "*****"}}, {{"QRYTYP", "A"}});
  ASSERT_EQ(outcome.result, 0) << outcome.error;
  EXPECT_EQ(outcome.response.ToString(),
            "[NTUCPACCZ]\r\nFATDUR=7 ;N=1 ;SUBDUR=0\r\nFATDUR=0 ;N=2 ;SUBDUR=0\r\n"
            "[OTHERZ]\r\nA=1\r\n");

  // A reply without the section gains it empty; a failed call is -1 with its text.
  com_.Reset();
  // Scripted answers are used up in order: the next query gets the reply without NTUCPACCZ, the
  // one after it gets the failure.
  com_.On(kComm, "NTDUPACC").Reply("[OTHERZ]\r\nA=1\r\n").Fail("QVCM123 refused");
  outcome = Query({{"BUSMOD", "*****"}}, {{"QRYTYP", "A"}});
  ASSERT_EQ(outcome.result, 0) << outcome.error;
  EXPECT_EQ(outcome.response.ToString(), "[NTUCPACCZ]\r\n[OTHERZ]\r\nA=1\r\n");
  outcome = Query({{"BUSMOD", "*****"}}, {{"QRYTYP", "A"}});
  EXPECT_EQ(outcome.result, -1);
  EXPECT_EQ(outcome.error, "QVCM123 refused");
}

}  // namespace
