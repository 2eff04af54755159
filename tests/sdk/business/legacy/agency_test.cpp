// The legacy agency batches against the QVCom double: the batch check's completions and rules in
// their order, the fixed-point sum with its overflow, the submission's transactions and host
// message, and the agency queries.
#include "sdk/business/legacy/agency.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "legacy_fixture.h"
#include "sdk/dispatch/error_translation.h"

namespace {

using legacy_test::FailureOf;
using legacy_test::kComm;

// Exercises the agency calls on a summary property and a vector of detail records, with scripted
// replies standing in for the bank. The check and the submission rewrite their arguments in place,
// so tests build fresh copies from the two helpers before a new scenario. Tests that talk to the
// host script the reply first, make the call, then inspect the recorded requests by index.
// Failures are compared as text through FailureOf, which turns a TException into its message.
class AgencyTest : public legacy_test::LegacyFixture {
 protected:
  // A batch that passes the check unchanged, written with the caller's field names. The check
  // turns DBTACC into ACCNBR, MEMO into NUSAGE, TOTAL into TRSNUM and SUM into TOTAMT; the leading
  // zero of TOTAL shows that the count is read as a number, since it comes out as 3.
  static QVProperty Summary() {
    QVProperty summary;
    summary["DBTACC"] = "75500000000001";
    summary["MEMO"] = "wages";
    summary["TOTAL"] = "03";
    summary["SUM"] = "100.00";
    summary["YURREF"] = "REF1";
    summary["BBKNBR"] = "75";
    summary["MODALS"] = "salary";
    return summary;
  }
  static QVPropertyVector Details() {
    QVPropertyVector details;
    // The three amounts add up to exactly 100.00, the SUM of the summary, and their number matches
    // TOTAL. Changing one side alone trips the count or the sum rule.
    for (const char* amount : {"33.33", "33.33", "33.34"}) {
      QVProperty detail;
      detail["ACCNBR"] = "12345678901234";
      detail["CLTNAM"] = "Worker";
      detail["TRSAMT"] = amount;
      details.push_back(detail);
    }
    return details;
  }
};

TEST_F(AgencyTest, TheCheckRenamesCompletesAndResolvesTheBatch) {
  QVProperty summary = Summary();
  // A caller's TRSTYP does not survive for this batch: the check replaces it with BYSA.
  summary["TRSTYP"] = "XXXX";
  // With BBKNBR present the branch name is not looked up, so a name that matches no branch does no
  // harm, and the field is gone from the result.
  summary["BANKAREA"] = "ignored";
  QVPropertyVector details = Details();
  // Flag N marks a record that must carry its own bank and city, and these are kept. The third
  // record has no flag, is treated as Y, and loses the bank name it was given.
  details[1]["BNKFLG"] = "N";
  details[1]["EACBNK"] = "Other bank";
  details[1]["EACCTY"] = "City";
  details[2]["ACCNBR"] = "1234567890123456";
  details[2]["EACBNK"] = "dropped";
  CheckAgentBatch(summary, details);

  // Comparing the whole text also proves what is absent: the caller's names, BANKAREA, and MODALS,
  // which was exchanged for BUSMOD 00001.
  EXPECT_EQ(summary.ToString(" ;", false, true),
            "ACCNBR=75500000000001 ;BBKNBR=75 ;BUSCOD=N03010 ;BUSMOD=00001 ;CCYMKT=1 ;"
            "CCYNBR=10 ;EPTDAT=" +
                legacy::ServerDate() +
                " ;EPTTIM=000000 ;NUSAGE=wages ;RSV62Z=Y ;STSCOD=I ;TOTAMT=100.00 ;TRSNUM=3 ;"
                "TRSTYP=BYSA ;YURREF=REF1");
  // CLTNAM stays and is copied to ACCNAM, while the record takes its TRSTYP from the batch. The
  // missing flag becomes Y, with bank and city present but empty.
  EXPECT_EQ(details[0].ToString(" ;", false, true),
            "ACCNAM=Worker ;ACCNBR=12345678901234 ;BNKFLG=Y ;CLTNAM=Worker ;CLTTYP=S ;EACBNK= ;"
            "EACCTY= ;STSCOD=I ;TRSAMT=33.33 ;TRSTYP=BYSA");
  EXPECT_EQ(details[1]["EACBNK"], "Other bank");
  EXPECT_EQ(details[2]["CLTTYP"], "F");
  EXPECT_EQ(details[2]["EACBNK"], "");
}

TEST_F(AgencyTest, ClientTypesByAccountLength) {
  EXPECT_EQ(ClientTypeOfAccount("12345678901234"), "S");
  EXPECT_EQ(ClientTypeOfAccount("1234567890123456"), "F");
  EXPECT_EQ(ClientTypeOfAccount(""), "A");
  // Length 15 lies between the two recognised lengths and falls back to A, so the match is on
  // exact lengths and not on a range.
  EXPECT_EQ(ClientTypeOfAccount("123456789012345"), "A");
}

TEST_F(AgencyTest, TheRulesAndTheirMessagesInOrder) {
  using Change = std::function<void(QVProperty&, QVPropertyVector&)>;
  struct Case {
    std::string name;
    Change change;
    std::string message;  // empty: passes
  };
  const std::string notToday = "20000101";
  // Each row breaks or varies one thing in a valid batch, so the message can be traced to that
  // change. Limits are tested from both sides: 30 and 31 characters for the reference, 42 and 43
  // for the purpose. Messages about one record end in its position counted from 1, so a change to
  // d[2] reports 3. SUM 100 passes against 100.00 because amounts are compared by value.
  const Case cases[] = {
      {"ACCNBR without DBTACC",
       [](QVProperty& s, QVPropertyVector&) {
         // The account is accepted under DBTACC only; supplying the name used after the check does
         // not satisfy the rule.
         s.erase("DBTACC");
         s["ACCNBR"] = "75500000000001";
       },
       "SDK0007"},
      {"yesterday", [&](QVProperty& s, QVPropertyVector&) { s["EPTDAT"] = notToday; }, "SDK0052"},
      {"30 February", [](QVProperty& s, QVPropertyVector&) { s["EPTDAT"] = "20990230"; },
       "SDK0052"},
      {"today", [](QVProperty& s, QVPropertyVector&) { s["EPTDAT"] = legacy::ServerDate(); }, ""},
      {"no total amount", [](QVProperty& s, QVPropertyVector&) { s["SUM"] = "0"; }, "SDK0008"},
      {"no count", [](QVProperty& s, QVPropertyVector&) { s.erase("TOTAL"); }, "SDK0009"},
      {"reference of 30",
       [](QVProperty& s, QVPropertyVector&) { s["YURREF"] = std::string(30, 'R'); }, ""},
      {"reference of 31",
       [](QVProperty& s, QVPropertyVector&) { s["YURREF"] = std::string(31, 'R'); }, "SDK0010"},
      {"unknown currency", [](QVProperty& s, QVPropertyVector&) { s["CURRENCY"] = "Gold"; },
       "SDK0012"},
      {"unknown branch", [](QVProperty& s, QVPropertyVector&) { s["BBKNBR"] = "99"; }, "SDK0014"},
      {"branch by name",
       [](QVProperty& s, QVPropertyVector&) {
         // Without BBKNBR the branch is found by its name, which must be in code page 936 to
         // match.
         s.erase("BBKNBR");
         s["BANKAREA"] = legacy_test::Cp936(u8"广州");
       },
       ""},
      {"purpose of 42", [](QVProperty& s, QVPropertyVector&) { s["MEMO"] = std::string(42, 'm'); },
       ""},
      {"purpose of 43", [](QVProperty& s, QVPropertyVector&) { s["MEMO"] = std::string(43, 'm'); },
       "SDK0015"},
      {"other bank without city",
       [](QVProperty&, QVPropertyVector& d) {
         // The bank is given but EACCTY is not, and flag N needs both.
         d[1]["BNKFLG"] = "N";
         d[1]["EACBNK"] = "B";
       },
       "SDK0149"},
      {"bank flag X", [](QVProperty&, QVPropertyVector& d) { d[2]["BNKFLG"] = "X"; }, "SDK0150"},
      {"bank flag y", [](QVProperty&, QVPropertyVector& d) { d[2]["BNKFLG"] = "y"; }, "SDK0150"},
      {"no details", [](QVProperty&, QVPropertyVector& d) { d.clear(); }, "SDK0016"},
      {"count differs", [](QVProperty& s, QVPropertyVector&) { s["TOTAL"] = "4"; }, "SDK0017"},
      {"sum without decimals", [](QVProperty& s, QVPropertyVector&) { s["SUM"] = "100"; }, ""},
      {"no account", [](QVProperty&, QVPropertyVector& d) { d[2]["ACCNBR"] = ""; }, "SDK0018  ;3"},
      {"no name", [](QVProperty&, QVPropertyVector& d) { d[1].erase("CLTNAM"); }, "SDK0019  ;2"},
      {"three decimals", [](QVProperty&, QVPropertyVector& d) { d[1]["TRSAMT"] = "33.333"; },
       "SDK0020  ;2"},
      {"sum differs", [](QVProperty& s, QVPropertyVector&) { s["SUM"] = "100.01"; }, "SDK0021"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QVProperty summary = Summary();
    QVPropertyVector details = Details();
    c.change(summary, details);
    EXPECT_EQ(FailureOf([&] { CheckAgentBatch(summary, details); }),
              c.message.empty() ? "no exception" : c.message);
  }
}

// Records are completed one after another with no rollback. After a failure on the second, the
// first already carries its added fields, so a caller that retries holds a partly completed list.
TEST_F(AgencyTest, ARecordThatFailsLeavesTheLaterRecordsUntouched) {
  QVProperty summary = Summary();
  QVPropertyVector details = Details();
  details[1].erase("CLTNAM");
  EXPECT_EQ(FailureOf([&] { CheckAgentBatch(summary, details); }), "SDK0019  ;2");
  EXPECT_EQ(details[0]["STSCOD"], "I");
  // Tests for the key itself, because an empty value would not prove that the record was never
  // reached.
  EXPECT_FALSE(details[2].ContainsKey("STSCOD"));
}

TEST_F(AgencyTest, ASumPastTheFixedPointRangeFailsOnTheRecordThatOverflows) {
  // 9,999,999,999,999.99 is 99,999,999,999,999,900 ten-thousandths: the 93rd such record passes
  // the 64-bit range.
  QVProperty summary = Summary();
  // TOTAL follows the number of records so that the count rule, SDK0017, stays out of the result.
  summary["TOTAL"] = "93";
  summary["SUM"] = "1.00";
  QVPropertyVector details;
  for (int i = 0; i < 93; ++i) {
    QVProperty detail;
    detail["ACCNBR"] = "1";
    detail["CLTNAM"] = "n";
    detail["TRSAMT"] = "9999999999999.99";
    details.push_back(detail);
  }
  EXPECT_EQ(FailureOf([&] { CheckAgentBatch(summary, details); }), "SDK0020  ;93");
  // 92 records make 9,199,999,999,999,990,800 ten-thousandths, still below the 64-bit limit of
  // 9,223,372,036,854,775,807. The addition therefore completes and the failure becomes the
  // ordinary mismatch with SUM.
  details.resize(92);
  summary = Summary();
  summary["TOTAL"] = "92";
  summary["SUM"] = "1.00";
  EXPECT_EQ(FailureOf([&] { CheckAgentBatch(summary, details); }), "SDK0021");
}

TEST_F(AgencyTest, TheBusinessModeComesFromTheUsersAuthorisedModes) {
  QVProperty summary = Summary();
  // A mode name the user is not authorised for is refused, and MODALS stays in the summary. The
  // expected text goes through TranslateErrorMessage because this failure carries the translated
  // message, unlike the bare codes of the rules above.
  summary["MODALS"] = "unknown";
  QVPropertyVector details = Details();
  EXPECT_EQ(FailureOf([&] { CheckAgentBatch(summary, details); }),
            TranslateErrorMessage("SDK0069", false));
  EXPECT_EQ(summary["MODALS"], "unknown");

  summary = Summary();
  // An explicit BUSMOD is checked against the authorised modes too; a valid MODALS beside it does
  // not rescue it.
  summary["BUSMOD"] = "00009";
  details = Details();
  EXPECT_EQ(FailureOf([&] { CheckAgentBatch(summary, details); }),
            TranslateErrorMessage("SDKCM04", false));
  EXPECT_EQ(summary["MODALS"], "salary");

  summary = Summary();
  // When BUSMOD is supplied and authorised, MODALS is not needed to find it and remains in the
  // summary.
  summary["BUSMOD"] = "00001";
  details = Details();
  CheckAgentBatch(summary, details);
  EXPECT_EQ(summary["MODALS"], "salary");
}

TEST_F(AgencyTest, TheSubmissionChoosesItsTransactionByBusinessCode) {
  struct Case {
    std::string busCod;
    std::string modals;
    std::string code;
  };
  // An empty BUSCOD is handled as salary and goes out as NTSALHDL, while N03020 goes out as
  // NTAPYHDL and passes with an empty MODALS.
  for (const Case& c : {Case{"", "salary", "NTSALHDL"}, Case{"N03020", "", "NTAPYHDL"}}) {
    SCOPED_TRACE(c.code);
    // Clears the previous round's script and recorded requests, so that indexes 0 and 1 below
    // belong to this case.
    com_.Reset();
    com_.On(kComm, "NTAGCACC").Reply("[OK]\r\nA=1\r\n");
    com_.On(kComm, c.code).Reply("[NTREQNBRY]\r\nREQNBR=R1 ;X=1\r\nREQNBR=R2\r\n");
    QVProperty summary = Summary();
    summary["BUSCOD"] = c.busCod;
    summary["MODALS"] = c.modals;
    summary["C_TRSTYP"] = "Agency one";
    QVPropertyVector details = Details();
    QVProperty result;
    SubmitAgentRequest(summary, details, result);
    // The order matters: NTAGCACC is asked first, and the transaction that submits the batch
    // follows.
    ASSERT_EQ(com_.Requests(kComm).size(), 2u);
    EXPECT_EQ(com_.Requests(kComm)[0].key, "NTAGCACC");
    EXPECT_EQ(com_.Requests(kComm)[1].key, c.code);
    const QVIniPlus sent = Sent(1);
    // The completed summary is sent whole in three sections. It is compared with the caller's
    // object after the call, which therefore holds the completed fields as well.
    for (const char* section : {"NTBUSMODY", "NTAGCACCX", "NTAGCREQX"}) {
      EXPECT_EQ(sent.GetProperty(section, 0), summary) << section;
    }
    EXPECT_EQ(sent.GetVecProperty("NTAGCDTLY").size(), 3u);
    EXPECT_EQ(sent.GetField("NTAGCDTLY", "TRSAMT", 2), "33.34");
    // The reply holds two rows, and the result takes the first.
    EXPECT_EQ(result.ToString(" ;", false, true), "REQNBR=R1 ;X=1");
    // C_TRSTYP is resolved to its code, AGT1, for N03020; the salary batch ignores it and gets
    // BYSA.
    EXPECT_EQ(summary["TRSTYP"], c.busCod.empty() ? "BYSA" : "AGT1");
  }
}

TEST_F(AgencyTest, TheSubmissionReportsHostMessagesAndFailures) {
  // Repeats for both submissions below, whereas the two NTACLHDL replies are used up in turn.
  com_.On(kComm, "NTAGCACC").Always().Reply("[OK]\r\nA=1\r\n");
  com_.On(kComm, "NTACLHDL")
      .Reply("[NTREQNBRY]\r\nREQNBR=R1\r\n[$ERRORMSG$]\r\nERRMSG=host refused\r\n")
      .Reply("[OTHER]\r\nA=1\r\n");
  TUserInfo().SetVpAuty(
      {{{"BUSCOD", "N03030"}, {"BUSMOD", "00001"}, {"MODALS", "coll"}, {"OPRSTP", "BUSOPR"}}});
  const auto collection = [] {
    QVProperty summary = Summary();
    summary["BUSCOD"] = "N03030";
    summary["TRSTYP"] = "T1";
    summary["BUSMOD"] = "00001";
    return summary;
  };
  QVProperty summary = collection();
  QVPropertyVector details = Details();
  QVProperty result;
  EXPECT_EQ(FailureOf([&] { SubmitAgentRequest(summary, details, result); }), "host refused");
  // The result is filled before the host's message is raised, so the caller keeps the request
  // number despite the exception.
  EXPECT_EQ(result["REQNBR"], "R1");

  summary = collection();
  details = Details();
  // A reply without NTREQNBRY is not a failure; the result simply stays empty.
  QVProperty empty;
  SubmitAgentRequest(summary, details, empty);
  EXPECT_TRUE(empty.empty());

  summary = collection();
  details = Details();
  com_.Reset();
  com_.On(kComm, "NTAGCACC").Fail("pre-check refused");
  EXPECT_EQ(FailureOf([&] { SubmitAgentRequest(summary, details, result); }), "pre-check refused");
  // A failed pre-check ends the submission, so the batch itself is never sent.
  EXPECT_EQ(com_.Requests(kComm).size(), 1u);
}

TEST_F(AgencyTest, TransactionTypesAndTheirNames) {
  com_.On(kComm, "NTAGTLST")
      .Reply("[NTAGTLSTZ]\r\nTRSTYP=BYSA\r\nTRSTYP=ZZZZ\r\nTRSTYP=BYSA\r\n")
      .Reply("[NTAGTLSTZ]\r\n")
      .Reply("[NTAGTLSTZ]\r\nTRSTYP=BYSA\r\n");
  QVProperty types;
  types["OLD"] = "1";
  QueryAgentTransTypes("N03010", types);
  // Types are added to what the caller passed in, so OLD survives. The repeated BYSA collapses
  // into one key, and a type without a known name is kept with an empty text.
  EXPECT_EQ(types.ToString(" ;", false, true), "BYSA=Salary ;OLD=1 ;ZZZZ=");
  EXPECT_EQ(Sent(0).ToString(), "[NTAGTLSTX]\r\nBUSCOD=N03010\r\n");
  EXPECT_EQ(FailureOf([&] { QueryAgentTransTypes("N03010", types); }), "SDK0022");
  // Fails although a usable reply is scripted, because the business code is unknown.
  EXPECT_EQ(FailureOf([&] { QueryAgentTransTypes("N09999", types); }), "SDK0024");
  EXPECT_EQ(GetAgentTransTypeName("N03020", "AGT1"), "Agency one");
  EXPECT_EQ(GetAgentTransTypeName("N03030", "AGT1"), "Agency one");
  // A type unknown to a valid business code yields an empty name; an unusable business code
  // raises.
  EXPECT_EQ(GetAgentTransTypeName("N03010", "AGT1"), "");
  EXPECT_EQ(FailureOf([&] { GetAgentTransTypeName("", "AGT1"); }), "SDK0024");
}

TEST_F(AgencyTest, RequestQueriesCompleteTheQueryAndDropStatusFields) {
  com_.On(kComm, "NTAGCINQ")
      .Reply("[NTAGCINQZ]\r\nREQNBR=1 ;SEQCOD=9 ;STSCOD=A ;BUSCOD=N03010\r\n");
  QVProperty query;
  query["BGNDAT"] = "20200101";
  query["ENDDAT"] = "20200409";
  QVPropertyVector requests;
  requests.push_back(QVProperty("OLD=1"));
  QueryAgentRequests(query, requests);
  // The fields the caller left out are filled in before sending: asterisks for BUSCOD and OPRLGN,
  // A for DATFLG, empty text for the two references.
  EXPECT_EQ(Sent(0).ToString(),
            "[NTAGCINQX]\r\nBGNDAT=20200101 ;BUSCOD=****** ;DATFLG=A ;ENDDAT=20200409 ;OPRLGN=" +
                std::string(30, '*') + " ;REFKEY= ;YURREF=\r\n");
  ASSERT_EQ(requests.size(), 1u);
  // The earlier list content is replaced, and SEQCOD and STSCOD are removed from the rows.
  EXPECT_EQ(requests[0].ToString(" ;", false, true), "BUSCOD=N03010 ;REQNBR=1");

  struct Case {
    std::string field;
    std::string value;
    std::string message;
  };
  // From 20200101 to 20200409 is 99 days, as 2020 is a leap year, and passes above. One day more
  // makes the difference 100 and is refused. An end before the start has its own message.
  for (const Case& c : {Case{"DATFLG", "C", "QVCO014"}, Case{"ENDDAT", "20200410", "QVCO018  ;100"},
                        Case{"ENDDAT", "20191231", "QVCO017"}}) {
    SCOPED_TRACE(c.field + "=" + c.value);
    QVProperty bad = query;
    bad[c.field] = c.value;
    EXPECT_EQ(FailureOf([&] { QueryAgentRequests(bad, requests); }), c.message);
  }
  // Still the one request from the valid query: the refused ones never reached the host.
  EXPECT_EQ(com_.Requests(kComm).size(), 1u);
}

TEST_F(AgencyTest, RequestDetailsReplaceTheList) {
  com_.On(kComm, "NTAGCINF")
      .Reply("[NTAGCDTLY]\r\nACCNAM=A ;STSCOD=S ;ERRCOD=E\r\nACCNAM=B\r\n")
      .Reply("[OTHER]\r\nA=1\r\n");
  QVPropertyVector details;
  details.push_back(QVProperty("OLD=1"));
  QueryAgentRequestDetail("R1", details);
  EXPECT_EQ(Sent(0).ToString(), "[NTREQNBRY]\r\nREQNBR=R1\r\n");
  ASSERT_EQ(details.size(), 2u);
  EXPECT_EQ(details[0]["ERRCOD"], "E");
  // A reply without the detail section empties the list instead of keeping the rows of R1.
  QueryAgentRequestDetail("R2", details);
  EXPECT_TRUE(details.empty());
}

}  // namespace
