// The business dispatch table every manager shares: its name list, the byte-for-byte look-up, the
// "not supported" texts, the host-code rules, and the operation's own copy of the request.
#include "sdk/dispatch/business_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A manager that records what its operations were given.
class RecordingMgr final : public BaseBusiness {
 public:
  // This and Execute are here only because the base class requires them. The table calls Submit
  // and Query directly and never goes through these overrides.
  QVString FunctionList() const override { return QVString(); }
  int Execute(const QVString&, const QVIniPlus&, QVIniPlus&, QVString&) override { return 0; }

  // Completes the request in place, as the real operations do, and answers -3.
  int Submit(const QVString& code, QVIniPlus& request, QVIniPlus& reply, QVString& error) {
    codes.push_back(code);
    request.PutField("IN", "DONE", "Y", 0);
    // Reads DONE back from the request it has just changed. SEEN in the reply thus proves that the
    // write reached the operation's copy.
    reply.PutField("OUT", "SEEN", request.GetField("IN", "DONE", 0), 0);
    error = "SDKX01";
    return -3;
  }
  int Query(QVIniPlus& request, QVIniPlus& reply, QVString&) {
    // The dash stands for a call without a host code, so a test on codes can tell Query from
    // Submit.
    codes.push_back("-");
    reply.PutField("OUT", "ASKED", request.GetField("IN", "KEY", 0), 0);
    return 0;
  }

  std::vector<std::string> codes;
};

// Needs no manager at all, which shows that a row can also run a free function. The unusual result
// 7 makes a changed return value visible.
int Ping(QVIniPlus&, QVIniPlus& reply, QVString&) {
  reply.PutField("OUT", "PONG", "Y", 0);
  return 7;
}

// Extra data attached to each row. The defaults are what a row without details gets, as the Ping
// row does.
struct Limit {
  const char* section = nullptr;
  int most = 0;
};

// Built once on first use and kept until the program ends, so pointers returned by Find stay valid
// across tests. The rows cover the three kinds of operation: a member that takes the host code, a
// member without it, and a free function.
const BusinessTable<RecordingMgr, Limit>& Table() {
  static const BusinessTable<RecordingMgr, Limit> table{
      {.module = "RecordingMgr", .hostCode = &NameWithoutPrefix},
      {
          {.name = "SDKNTSUBMIT", .run = &RecordingMgr::Submit},
          {.name = "SDKNTQUERY",
           .run = WithoutHostCode<&RecordingMgr::Query>,
           .details = {.section = "NTQUERYX", .most = 3}},
          {.name = "Ping", .run = WithoutHostCode<&Ping>},
      }};
  return table;
}

QVIniPlus Request() {
  QVIniPlus request;
  request.PutField("IN", "KEY", "42", 0);
  return request;
}

TEST(BusinessTableTest, TheNameListJoinsTheRowsInTheirOrder) {
  EXPECT_EQ(Table().FunctionList(), "SDKNTSUBMIT ;SDKNTQUERY ;Ping");
  // The details type can be left out. With a single row, the list is the bare name without a
  // separator.
  const BusinessTable<RecordingMgr> single{{.module = "One"}, {{"Only", PassedThrough}}};
  EXPECT_EQ(single.FunctionList(), "Only");
  // Splitting the joined list must give back the row names, because the registry registers a
  // manager by exactly this split.
  EXPECT_EQ(SplitFunctionList(Table().FunctionList()),
            (std::vector<std::string>{"SDKNTSUBMIT", "SDKNTQUERY", "Ping"}));
}

TEST(BusinessTableTest, RowsAreFoundByTheirExactNameWithTheirDetails) {
  const auto* query = Table().Find("SDKNTQUERY");
  ASSERT_NE(query, nullptr);
  EXPECT_STREQ(query->details.section, "NTQUERYX");
  EXPECT_EQ(query->details.most, 3);
  ASSERT_NE(Table().Find("Ping"), nullptr);
  EXPECT_EQ(Table().Find("Ping")->details.section, nullptr);
  // Near misses: wrong case, a blank on either side, one character less or more, and a piece of
  // the joined list itself. A look-up by prefix or by substring would accept some of them.
  for (const char* name : {"sdkntquery", "SDKNTQUERY ", " SDKNTQUERY", "SDKNTQUER", "SDKNTQUERYX",
                           "PING", "", "SDKNTSUBMIT ;SDKNTQUERY"}) {
    EXPECT_EQ(Table().Find(name), nullptr) << '"' << name << '"';
  }
}

TEST(BusinessTableTest, AnUnservedNameGivesTheTextAndRunsNothing) {
  RecordingMgr manager;
  // NTSUBMIT is the host code of a served row, but rows are found by function name only.
  for (const char* name : {"sdkntsubmit", "Ping ", "NTSUBMIT", ""}) {
    QVIniPlus reply;
    // Put in before the call, to show that a refusal neither clears the reply nor adds to it.
    reply.PutField("OUT", "KEPT", "Y", 0);
    QVString error;
    EXPECT_EQ(Table().Execute(manager, name, Request(), reply, error), -9);
    EXPECT_EQ(error,
              std::string("Function is not supported by RecordingMgr Module. FuncName=") + name);
    EXPECT_EQ(reply.GetField("OUT", "KEPT", 0), "Y");
    EXPECT_EQ(reply.GetSectionSize("OUT"), 1);
  }
  EXPECT_TRUE(manager.codes.empty());
}

TEST(BusinessTableTest, EachWordingOfTheUnsupportedText) {
  struct Case {
    UnsupportedWording wording;
    const char* module;
    const char* text;
  };
  // The wordings differ in small ways that must be kept: kModule has a blank before FuncName,
  // kModuleJoined has none, and kBare leaves the module out.
  const Case cases[] = {
      {UnsupportedWording::kModule, "AccMgr",
       "Function is not supported by AccMgr Module. FuncName=X"},
      {UnsupportedWording::kModuleJoined, "SysMgr",
       "Function is not supported by SysMgr Module.FuncName=X"},
      {UnsupportedWording::kBare, "", "Function is not supported.FuncName=X"},
  };
  RecordingMgr manager;
  for (const Case& c : cases) {
    EXPECT_EQ(UnsupportedFunctionMessage(c.module, c.wording, "X"), c.text);
    // The only row is Y, so asking for X takes the refusal path. The table must give the same text
    // as the direct call above.
    const BusinessTable<RecordingMgr> table{{.module = c.module, .wording = c.wording},
                                            {{"Y", PassedThrough}}};
    QVIniPlus reply;
    QVString error;
    EXPECT_EQ(table.Execute(manager, "X", QVIniPlus(), reply, error), -9);
    EXPECT_EQ(error, c.text);
  }
}

TEST(BusinessTableTest, HostCodeRules) {
  EXPECT_EQ(NameAsHostCode("SDKNTOPRFMT"), "SDKNTOPRFMT");
  EXPECT_EQ(NameWithoutPrefix("SDKNTOPRFMT"), "NTOPRFMT");
  EXPECT_EQ(NameWithoutPrefix("SDKX"), "X");
  // A name of three characters or fewer gives an empty code instead of an error.
  EXPECT_EQ(NameWithoutPrefix("SDK"), "");
  EXPECT_EQ(NameWithoutPrefix("AB"), "");
  EXPECT_EQ(NameWithoutPrefix(""), "");

  RecordingMgr manager;
  QVIniPlus reply;
  QVString error;
  Table().Execute(manager, "SDKNTSUBMIT", Request(), reply, error);
  // Sets no host-code rule, so the full name is passed on. The same operation run through both
  // tables records NTSUBMIT first and SDKNTSUBMIT second.
  const BusinessTable<RecordingMgr> byName{{.module = "M"},
                                           {{"SDKNTSUBMIT", &RecordingMgr::Submit}}};
  byName.Execute(manager, "SDKNTSUBMIT", Request(), reply, error);
  EXPECT_EQ(manager.codes, (std::vector<std::string>{"NTSUBMIT", "SDKNTSUBMIT"}));
}

TEST(BusinessTableTest, TheOperationWorksOnItsOwnCopyAndItsResultPassesUnchanged) {
  RecordingMgr manager;
  const QVIniPlus request = Request();
  QVIniPlus reply;
  QVString error;
  EXPECT_EQ(Table().Execute(manager, "SDKNTSUBMIT", request, reply, error), -3);
  EXPECT_EQ(error, "SDKX01");
  EXPECT_EQ(reply.GetField("OUT", "SEEN", 0), "Y");
  EXPECT_EQ(request.GetSectionSize("IN"), 1);
  // Submit wrote DONE into its copy and saw it there, yet the caller's request does not have it.
  // Passing the caller's object through would break this.
  EXPECT_EQ(request.GetField("IN", "DONE", 0), "");

  QVIniPlus queried;
  EXPECT_EQ(Table().Execute(manager, "SDKNTQUERY", request, queried, error), 0);
  EXPECT_EQ(queried.GetField("OUT", "ASKED", 0), "42");

  QVIniPlus pinged;
  // Any result of the operation is handed back as it is: -3, 0 and 7 all arrive unchanged. Only an
  // unserved name makes the table answer -9 by itself.
  EXPECT_EQ(Table().Execute(manager, "Ping", request, pinged, error), 7);
  EXPECT_EQ(pinged.GetField("OUT", "PONG", 0), "Y");
}

}  // namespace
