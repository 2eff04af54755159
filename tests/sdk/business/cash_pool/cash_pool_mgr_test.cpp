// CashPoolMgr against the QVCom double: the name list and the dispatch, each query's host code,
// sections and paging keys, the section and period checks, the paging over several pages, the
// continuation of the single calls and the removal of the control sections.
#include "sdk/business/cash_pool/cash_pool_mgr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cash_pool_fixture.h"
#include "framework/common/common_helpers.h"
#include "sdk/business/cash_pool/cash_pool_foreign.h"
#include "sdk/dispatch/business_registry.h"

namespace {

using cash_pool_test::kComm;
using cash_pool_test::Outcome;

// Runs the queries of CashPoolMgr, mostly from the kQueries table, which gives each one its host
// code, required sections, begin-date field and second paging key. A request must pass the name,
// section and period checks before anything is sent. Queries with a second key are then fetched
// page by page through CTNKEY and that key, and the others are continued through DALCOD. After a
// success the control sections are taken out of the response; after a failure what has arrived
// stays.
class CashPoolMgrTest : public cash_pool_test::CashPoolFixture {
 protected:
  CashPoolMgr manager_;
};

// A query with its parameters as the host sees them.
struct QueryCase {
  std::string function;
  std::string code;
  std::vector<std::string> sections;  // the check sections, the first carrying the dates
  std::string beginField;             // empty: no period
  std::string secondKey;              // empty: a single call
};

// Tests pick rows by index, for example 7 for NTCININQ and 10 for NTCRSPSL, so a new row belongs
// at the end. The begin date is BEGDAT in the first four rows and BGNDAT in the others that have a
// period.
const QueryCase kQueries[] = {
    {"SDKNTCACINF", "NTCACINF", {"NTAUBRTVY", "NTAUBRTVX"}, "BEGDAT", "SPL100"},
    {"SDKNTCACHST", "NTCACHST", {"NTAUBLSTY"}, "BEGDAT", "SPL100"},
    {"SDKNTCASTRS", "NTCASTRS", {"NTTRXSTRY"}, "BEGDAT", "RSV100"},
    {"SDKNTCAMTRS", "NTCAMTRS", {"NTTRXPTRY", "NTTRXPTRX"}, "BEGDAT", "RSV100"},
    {"SDKNTCRSPSR", "NTCRSPSR", {"NTCRSPSRY"}, "", "RSV100"},
    {"SDKNTLIRBLL", "NTLIRBLL", {"NTLIRBLLY"}, "BGNDAT", "RSV50Z"},
    {"SDKNTLIRFLL", "NTLIRFLL", {"NTLIRFLLY"}, "BGNDAT", "RSV50Z"},
    {"SDKNTCININQ", "NTCININQ", {"NTCININQX"}, "BGNDAT", ""},
    {"SDKNTALNHST", "NTALNHST", {"NTALNHSTX"}, "BGNDAT", ""},
    {"SDKNTCCSINQ", "NTCCSINQ", {"NTCCSINQX"}, "BGNDAT", ""},
    {"SDKNTCRSPSL", "NTCRSPSL", {"NTCRSPSLY"}, "", "RSV100"},
};

// A request of the query whose period is 10 to 20 January 2024 (before the server's day).
QVIniPlus RequestOf(const QueryCase& query) {
  QVIniPlus request;
  // Each check section needs a record, or the query is refused. The ACC value also lets a test see
  // that the section reached the host.
  for (const std::string& section : query.sections) request.PutField(section, "ACC", "1", 0);
  if (!query.beginField.empty()) {
    request.PutField(query.sections[0], query.beginField, "20240110", 0);
    request.PutField(query.sections[0], "ENDDAT", "20240120", 0);
  }
  return request;
}

TEST_F(CashPoolMgrTest, TheNameListAndTheRegistryServeBothManagers) {
  EXPECT_EQ(manager_.FunctionList(),
            "SDKNTCACINF ;SDKNTCACHST ;SDKNTCASTRS ;SDKNTCAMTRS ;SDKNTCRSPSR ;SDKNTLIRBLL ;"
            "SDKNTLIRFLL ;SDKNTCININQ ;SDKNTALNHST ;SDKNTCCSINQ ;SDKNTCRSPSL");
  // Clears whatever registry may exist, so that the one examined here is newly created.
  DestroyBusinessRegistry();
  CreateBusinessRegistry();
  for (const QueryCase& query : kQueries) {
    // The cast gives null both for a name that is not found and for one served by another class,
    // so one check covers both.
    EXPECT_NE(dynamic_cast<CashPoolMgr*>(FindBusiness(query.function)), nullptr) << query.function;
  }
  EXPECT_NE(dynamic_cast<CashPoolForeign*>(FindBusiness("SDKNTCRLINF")), nullptr);
  // Leaves no registry behind for the tests that follow.
  DestroyBusinessRegistry();
}

TEST_F(CashPoolMgrTest, NamesAreServedOnlyAsWrittenAndTheResponseIsLeftAlone) {
  const QVIniPlus before = Packet("[KEPT]\r\nA=1\r\n");
  // The names differ from a served one by case, by a trailing blank, by the missing prefix, or are
  // empty. The request itself is complete for SDKNTCACINF, so the name alone causes the refusal.
  for (const std::string name : {"sdkntcacinf", "SDKNTCACINF ", "NTCACINF", ""}) {
    SCOPED_TRACE("[" + name + "]");
    const Outcome outcome = Run(manager_, name, RequestOf(kQueries[0]), before);
    EXPECT_EQ(outcome.result, -9);
    EXPECT_EQ(outcome.error, "Function is not supported by CashPoolMgr Module. FuncName=" + name);
    EXPECT_EQ(outcome.response.ToString(), before.ToString());
  }
  EXPECT_TRUE(com_.Requests(kComm).empty());
}

TEST_F(CashPoolMgrTest, EachQuerySendsItsCodeAndKeysAndDropsItsControlSections) {
  for (const QueryCase& query : kQueries) {
    SCOPED_TRACE(query.function);
    com_.Reset();
    const std::string& first = query.sections[0];
    // One reply ends both kinds of query: the empty CTNKEY stops the paging, and DALCOD=N stops a
    // single call.
    com_.On(kComm, query.code)
        .Reply("[CLTDALCOD]\r\nDALCOD=N\r\n[" + first +
               "]\r\nACC=1 ;CTNKEY=\r\n[DATAZ]\r\nN=1\r\n");

    const Outcome outcome = Run(manager_, query.function, RequestOf(query));

    ASSERT_EQ(outcome.result, 0) << outcome.error;
    EXPECT_EQ(SentCodes(), std::vector<std::string>{query.code});
    const QVIniPlus sent = Sent(0);
    for (const std::string& section : query.sections) {
      EXPECT_EQ(sent.GetField(section, "ACC", 0), "1") << section;
    }
    const bool paged = !query.secondKey.empty();
    const QVProperty keys = sent.GetProperty(first, 0);
    // A paged query adds CTNKEY and its second key to the very first request, with CTNKEY empty. A
    // single call must not gain a CTNKEY.
    EXPECT_EQ(keys.count("CTNKEY") == 1, paged);
    if (paged) {
      EXPECT_EQ(keys.GetValue("CTNKEY"), "");
      EXPECT_EQ(keys.count(query.secondKey), 1u);
    }
    // A paged query drops the echo of its keys; a single call has none and keeps the section.
    EXPECT_EQ(outcome.response.ToString(),
              Packet(paged ? "[DATAZ]\r\nN=1\r\n"
                           : "[" + first + "]\r\nACC=1 ;CTNKEY=\r\n[DATAZ]\r\nN=1\r\n")
                  .ToString());
  }
}

TEST_F(CashPoolMgrTest, AMissingOrEmptyCheckSectionIsRefusedBeforeSending) {
  struct Case {
    std::string function;
    std::string request;
    std::string missing;
  };
  // When both sections of SDKNTCACINF are missing, the first in check order is named. In the
  // second row the period is valid, so the absent NTAUBRTVX is the only fault. A section that
  // differs only in its last letter does not count as the required one.
  const Case cases[] = {
      {"SDKNTCACINF", "", "NTAUBRTVY"},
      {"SDKNTCACINF", "[NTAUBRTVY]\r\nBEGDAT=20240101 ;ENDDAT=20240101\r\n", "NTAUBRTVX"},
      {"SDKNTCACINF", "[NTAUBRTVX]\r\nA=1\r\n", "NTAUBRTVY"},
      {"SDKNTCAMTRS", "[NTTRXPTRX]\r\nA=1\r\n", "NTTRXPTRY"},
      {"SDKNTCRSPSL", "[NTCRSPSLX]\r\nA=1\r\n", "NTCRSPSLY"},
      {"SDKNTCASTRS", "[NTTRXSTRX]\r\nA=1\r\n", "NTTRXSTRY"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.function + " " + c.request);
    const Outcome outcome = Run(manager_, c.function, Packet(c.request));
    EXPECT_EQ(outcome.result, -3);
    EXPECT_EQ(outcome.error, "there is a lack of interface " + c.missing + "!");
  }
  // A section that is present without a record counts as missing.
  QVIniPlus empty = RequestOf(kQueries[0]);
  // Removes the records but keeps the section name in the request.
  empty["NTAUBRTVX"].clear();
  const Outcome outcome = Run(manager_, "SDKNTCACINF", empty);
  EXPECT_EQ(outcome.result, -3);
  EXPECT_EQ(outcome.error, "there is a lack of interface NTAUBRTVX!");
  EXPECT_TRUE(com_.Requests(kComm).empty());
}

TEST_F(CashPoolMgrTest, ThePeriodRuleOfEachQuery) {
  // The tail of this error is a localized message, so the expected text is built through the same
  // lookup and not written out.
  const std::string unreadable = "QVCO015  ;" + LocalizeMessage("QVMF100", false);
  struct Case {
    size_t query;  // index into kQueries
    std::string begin;
    std::string end;
    std::string error;  // empty: sent
  };
  // Row 0 checks only that the end is not before the begin, so 200 days pass. Rows 1, 3, 5 and 9
  // also refuse 100 days or more: 20240101 to 20240409 is 99 days and is sent, one day later is
  // refused. Equal dates pass.
  const Case cases[] = {
      {1, "20240101", "20240409", ""},  // 99 days
      {1, "20240101", "20240410", "QVCO018  ;100"},
      {1, "20240101", "20240101", ""},
      {1, "20240102", "20240101", "QVCO017"},
      {1, "", "20240101", unreadable},
      {0, "20240101", "20240719", ""},  // 200 days: order only
      {0, "20240102", "20240101", "QVCO017"},
      {3, "20240101", "20240719", "QVCO018  ;100"},
      {5, "20240101", "20240410", "QVCO018  ;100"},
      {9, "20240101", "20240410", "QVCO018  ;100"},
      {9, "20240101", "20240409", ""},
  };
  for (const Case& c : cases) {
    const QueryCase& query = kQueries[c.query];
    SCOPED_TRACE(query.function + " " + c.begin + "-" + c.end);
    com_.Reset();
    com_.On(kComm).Always().Reply("");
    QVIniPlus request = RequestOf(query);
    // Replaces the January dates that RequestOf has put into the same record.
    request.PutField(query.sections[0], query.beginField, c.begin, 0);
    request.PutField(query.sections[0], "ENDDAT", c.end, 0);
    const Outcome outcome = Run(manager_, query.function, request);
    EXPECT_EQ(outcome.result, c.error.empty() ? 0 : -3);
    EXPECT_EQ(outcome.error, c.error);
    // The double would answer any request, so a count of zero shows that the refusal came from the
    // manager.
    EXPECT_EQ(com_.Requests(kComm).size(), c.error.empty() ? 1u : 0u);
  }
}

TEST_F(CashPoolMgrTest, QueriesWithoutAPeriodAcceptAnyDatesAndABeginDateIsReadFromItsOwnField) {
  // Neither value is a date, yet the request is sent, because SDKNTCRSPSR has no period check.
  QVIniPlus odd = Packet("[NTCRSPSRY]\r\nBEGDAT=later ;ENDDAT=earlier\r\n");
  com_.On(kComm).Always().Reply("");
  EXPECT_EQ(Run(manager_, "SDKNTCRSPSR", odd).result, 0);
  // SDKNTLIRBLL reads BGNDAT: a BEGDAT does not stand in for it.
  const QVIniPlus wrongField = Packet("[NTLIRBLLY]\r\nBEGDAT=20240101 ;ENDDAT=20240102\r\n");
  const Outcome outcome = Run(manager_, "SDKNTLIRBLL", wrongField);
  EXPECT_EQ(outcome.result, -3);
  // The first ten characters are the code and its separator; the rest depends on the message
  // lookup.
  EXPECT_EQ(outcome.error.substr(0, 10), "QVCO015  ;");
}

TEST_F(CashPoolMgrTest, APagedQueryJoinsEveryPageAndFollowsBothKeys) {
  // A filled CTNKEY asks for the next page and an empty one ends the paging, even though SPL100
  // still holds S3. The DALCOD=Y on the second page adds no exchange beyond the one its CTNKEY
  // asks for, hence three requests in all.
  com_.On(kComm, "NTCACINF")
      .Reply("[NTAUBRTVY]\r\nCTNKEY=K1 ;SPL100=S1\r\n[NTAUBRTVZ]\r\nN=1\r\nN=2\r\n")
      .Reply(
          "[CLTDALCOD]\r\nDALCOD=Y\r\n[NTAUBRTVY]\r\nCTNKEY=K2 ;SPL100=S2\r\n"
          "[NTAUBRTVZ]\r\nN=3\r\n")
      .Reply("[NTAUBRTVY]\r\nCTNKEY= ;SPL100=S3\r\n[NTAUBRTVZ]\r\nN=4\r\n");

  const Outcome outcome = Run(manager_, "SDKNTCACINF", RequestOf(kQueries[0]));

  ASSERT_EQ(outcome.result, 0) << outcome.error;
  ASSERT_EQ(com_.Requests(kComm).size(), 3u);
  EXPECT_EQ(Sent(1).GetField("NTAUBRTVY", "CTNKEY", 0), "K1");
  EXPECT_EQ(Sent(1).GetField("NTAUBRTVY", "SPL100", 0), "S1");
  EXPECT_EQ(Sent(2).GetField("NTAUBRTVY", "CTNKEY", 0), "K2");
  EXPECT_EQ(Sent(2).GetField("NTAUBRTVY", "SPL100", 0), "S2");
  // The second section holds no paging key but must still go along with the later pages.
  EXPECT_EQ(Sent(2).GetField("NTAUBRTVX", "ACC", 0), "1");
  // The records are joined in page order, and both the key echo and CLTDALCOD are gone.
  EXPECT_EQ(outcome.response.ToString(), "[NTAUBRTVZ]\r\nN=1\r\nN=2\r\nN=3\r\nN=4\r\n");
}

TEST_F(CashPoolMgrTest, ASingleCallFollowsTheContinuationAndDropsItsSignal) {
  // Here DALCOD alone decides: Y brings the second exchange and N ends it. CTNKEY=K1 has no paging
  // role in a single call, so its section stays in the response like other data.
  com_.On(kComm, "NTCININQ")
      .Reply("[CLTDALCOD]\r\nDALCOD=Y\r\n[NTCININQX]\r\nACC=1 ;CTNKEY=K1\r\n[NTCININQZ]\r\nN=1\r\n")
      .Reply("[CLTDALCOD]\r\nDALCOD=N\r\n[NTCININQZ]\r\nN=2\r\n");

  const Outcome outcome = Run(manager_, "SDKNTCININQ", RequestOf(kQueries[7]));

  ASSERT_EQ(outcome.result, 0) << outcome.error;
  EXPECT_EQ(com_.Requests(kComm).size(), 2u);
  EXPECT_EQ(outcome.response.ToString(),
            "[NTCININQX]\r\nACC=1 ;CTNKEY=K1\r\n[NTCININQZ]\r\nN=1\r\nN=2\r\n");
}

TEST_F(CashPoolMgrTest, AFailedHostCallIsMinusOneWithItsTextAndKeepsWhatArrived) {
  // CTNKEY=K1 makes the manager ask for a second page although SPL100 is empty, and that second
  // exchange fails.
  com_.On(kComm, "NTCACHST")
      .Reply("[NTAUBLSTY]\r\nCTNKEY=K1 ;SPL100=\r\n[NTAUBLSTZ]\r\nN=1\r\n")
      .Fail("QVCM123 the host refused the request");

  const Outcome outcome = Run(manager_, "SDKNTCACHST", RequestOf(kQueries[1]));

  EXPECT_EQ(outcome.result, -1);
  EXPECT_EQ(outcome.error, "QVCM123 the host refused the request");
  EXPECT_EQ(outcome.response.GetField("NTAUBLSTZ", "N", 0), "1");
  // The key echo is removed only after a successful run, so it is still present here.
  EXPECT_TRUE(outcome.response.IsSectionExist("NTAUBLSTY"));
}

TEST_F(CashPoolMgrTest, TheCallFrequencyLimitRefusesTheSecondQuery) {
  // The second query follows at once and falls inside the interval. It gets -1, the same result as
  // a failed host call, although it is never sent; the error text tells the two apart.
  SetMinimumInterval(FREQ_QUERY, 2000);
  com_.On(kComm).Always().Reply("");
  EXPECT_EQ(Run(manager_, "SDKNTCRSPSL", RequestOf(kQueries[10])).result, 0);
  const Outcome refused = Run(manager_, "SDKNTCRSPSL", RequestOf(kQueries[10]));
  EXPECT_EQ(refused.result, -1);
  EXPECT_EQ(refused.error, hostcall_test::kSdk0026Text);
  EXPECT_EQ(com_.Requests(kComm).size(), 1u);
}

}  // namespace
