// The host call of a definition-driven request with its continuation, on the bank's transaction
// list query NTQRYTRS, from one table on both back ends of BankFlowTest (the QVCom double, and the
// built libQVCom.so against the simulated host, whose continuation flag travels in the package
// header): a query continued while the host's flag says more, by its keys, and the bounds that end
// a host which always asks for more or hands back the key it was sent.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bank_fixture.h"
#include "sdk/engine/host_resume.h"
#include "sdk/hostcall/exchange_bound.h"

namespace {

using qvtest::RecordSections;

constexpr char kAccount[] = "755912345610601";

const RecordSections kQuery = {
    {"NTQRYTRSX",
     {{{"ACCNBR", kAccount}, {"BBKNBR", "75"}, {"BGNDAT", "20240101"}, {"ENDDAT", "20240101"}}}}};
const RecordSections kNextQuery = {
    {"NTQRYTRSX",
     {{{"ACCNBR", kAccount}, {"BBKNBR", "75"}, {"BGNDAT", "20240102"}, {"ENDDAT", "20240102"}}}}};

RecordSections Flagged(const char* flag, RecordSections sections = {}) {
  sections[qvtest::kContinuationSection] = {{{"DALCOD", flag}}};
  return sections;
}

RecordSections With(RecordSections sections, const RecordSections& more) {
  for (const auto& [name, records] : more) sections[name] = records;
  return sections;
}

struct ContinuationCase {
  const char* name = "";
  DefinitionItems resume{};
  std::vector<RecordSections> pages{};  // the host's replies in turn; the last one repeats
  const char* limit = "";               // the setting HostCallExchangeLimit, when given
  bool succeeds = true;
  std::string error{};
  std::vector<RecordSections> sent{};  // the records of each call the host received
  int rows = 0;                        // NTQRYTRSZ records in the output
};

const RecordSections kRow = {{"NTQRYTRSZ", {{{"AMT", "1.00"}, {"HSTSEQ", "1"}}}}};
const RecordSections kKeys = {{"NTQRYTRSY", {{{"CONDAT", "20240102"}, {"CONKEY", "a"}}}}};

const ContinuationCase kCases[] = {
    {.name = "TheRequestSectionsOfTheReplyGoBackWhileTheFlagIsY",
     .resume = {{"RESUMETYPE", "A"}},
     .pages = {Flagged("Y", With(kNextQuery, kRow)), Flagged("N", kRow)},
     .sent = {kQuery, kNextQuery},
     .rows = 2},
    {.name = "AHostThatAlwaysAsksForMoreEndsAtTheExchangeLimit",
     .resume = {{"RESUMETYPE", "A"}},
     .pages = {Flagged("Y", kRow)},
     .limit = "3",
     .succeeds = false,
     .error = ExchangeLimitMessage("NTQRYTRS", 3),
     .sent = {kQuery, {}, {}},
     .rows = 3},
    {.name = "AHostHandingBackTheKeysItWasSentEndsTheCall",
     .resume = {{"RESUMETYPE", "B"}, {"RESUMEINTF", "NTQRYTRSY"}, {"RESUMEFLD", "CONKEY ;CONDAT"}},
     .pages = {With(kKeys, kRow)},
     .succeeds = false,
     .error = RepeatedKeyMessage("NTQRYTRS"),
     .sent = {With(kQuery, {{"NTQRYTRSY", {{}}}}), With(kQuery, kKeys)},
     .rows = 2},
};

// Each row runs on a fresh back end: the double answers an interface's calls from its steps in
// order, so rows of one interface cannot share it.
class BankContinuationTest : public flow_test::BankFlowTest {
 protected:
  void Run(const ContinuationCase& c) {
    SCOPED_TRACE(c.name);
    if (*c.limit != '\0') SetSetting(kHostCallExchangeLimitSetting, c.limit);
    host().AnswerRecordPages("NTQRYTRS", c.pages);
    QVIniPlus request;
    for (const auto& [field, value] : kQuery.at("NTQRYTRSX")[0])
      request.PutField("NTQRYTRSX", field, value, 0);
    QVIniPlus output;
    QVString error;

    const DefinitionItems requestItems = {{"REQNUM", "2002"}, {"PRID", "NTQRYTRS"}};
    EXPECT_EQ(CallHostWithResume(requestItems, c.resume, request, output, error, false),
              c.succeeds);
    EXPECT_EQ(error, c.error);
    std::vector<RecordSections> sent;
    for (const auto& call : host().ReceivedCalls("NTQRYTRS")) sent.push_back(call.sections);
    EXPECT_EQ(sent, c.sent);
    EXPECT_EQ(output.GetSectionSize("NTQRYTRSZ"), c.rows);
  }
};

INSTANTIATE_TEST_SUITE_P(BackEnds, BankContinuationTest, qvtest::kQvComBackEnds,
                         qvtest::BackEndName);

TEST_P(BankContinuationTest, TheRequestSectionsOfTheReplyGoBackWhileTheFlagIsY) { Run(kCases[0]); }

TEST_P(BankContinuationTest, AHostThatAlwaysAsksForMoreEndsAtTheExchangeLimit) { Run(kCases[1]); }

TEST_P(BankContinuationTest, AHostHandingBackTheKeysItWasSentEndsTheCall) { Run(kCases[2]); }

}  // namespace
