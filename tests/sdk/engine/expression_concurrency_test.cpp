// Conditions of two users evaluated on two threads at the same time through one evaluator, as the
// session threads of two logged-in users do: every result equals the one of the same evaluation
// run alone.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "sdk/engine/default_values.h"
#include "sdk/engine/qv_expression.h"
#include "sdk/engine/value_checks.h"
#include "fake_engine_environment.h"

namespace {

using engine_test::FakeEngineEnvironment;
using engine_test::ToRecord;

// Checks that one shared evaluator keeps the evaluations of two threads apart. Each test first
// runs its evaluations on the main thread and keeps the results, then repeats them from two
// threads and counts the differences in an atomic counter, which must be zero once both threads
// have joined. The environment and the definitions are shared and only read meanwhile, while each
// evaluation has its own error text, so a difference points to state mixed up between the calls.
struct Evaluation {
  QVProperty record;
  QVString condition;
};

// One user's conditions: literals (which become constants), groups, functions and errors.
std::vector<Evaluation> UserConditions(const std::string& user) {
  // The amounts lie on either side of 100, so AMT>="100" holds for ALICE (150.00) and fails for
  // BOB (99.50).
  const QVProperty record = ToRecord({{"USER", user},
                                      {"AMT", user == "ALICE" ? "150.00" : "99.50"},
                                      {"CCY", "10"},
                                      {"NAME", "  " + user + "  "}});
  // The last condition starts its substring at 9, past the end of both names (5 and 3 characters),
  // so a function's error is compared as well as plain values.
  return {
      {record, "USER==\"" + user + "\""},
      {record, "USER==\"ALICE\" && AMT>=\"100\""},
      {record, "(CCY==\"10\" || CCY==\"21\") && !!(AMT<\"100\")"},
      {record, "QVSTRING_UPPER{QVSTRING_TRIM{NAME}}==\"" + user + "\""},
      {record, "QVSTRING_SUBSTR{USER,0,3}==\"ALI\" || QVSTRING_SIZE{USER}==\"3\""},
      {record, "\"" + user + "\"==USER && \"x\"!=\"y\" && \"a\"<\"b\""},
      {record, "AMT>\"" + std::string(user == "ALICE" ? "1" : "1000") + "\""},
      {record, "USER==\"" + user},  // an odd number of quotes
      {record, "QVSTRING_SUBSTR{USER,9}==\"\""},
  };
}

// A non-empty error wins over the value, so a failing condition must give the same message in both
// runs, not merely fail.
std::string Outcome(const EngineEnvironment& environment, const Evaluation& evaluation) {
  QVString error;
  const bool holds = EvaluateCondition(environment, evaluation.record, evaluation.condition, error);
  return error.empty() ? (holds ? "TRUE" : "FALSE") : error;
}

TEST(ExpressionConcurrencyTest, TwoUsersConditionsOnTwoThreadsGiveTheSingleThreadResults) {
  const FakeEngineEnvironment environment;  // one evaluator for the whole process
  const std::vector<std::string> users = {"ALICE", "BOB"};
  std::vector<std::vector<Evaluation>> evaluations;
  std::vector<std::vector<std::string>> expected;
  for (const std::string& user : users) {
    evaluations.push_back(UserConditions(user));
    expected.emplace_back();
    for (const Evaluation& e : evaluations.back())
      expected.back().push_back(Outcome(environment, e));
  }
  // The two users differ, so a mixed-up evaluation would show.
  ASSERT_NE(expected[0], expected[1]);

  // Holds the threads back until both exist; otherwise the first could finish its rounds before
  // the second starts.
  std::atomic<bool> go{false};
  std::atomic<int> mismatches{0};
  std::vector<std::thread> threads;
  for (size_t u = 0; u < users.size(); ++u) {
    // u is copied because the loop changes it; the rest is captured by reference and outlives the
    // threads, which are joined below.
    threads.emplace_back([&, u] {
      while (!go.load()) std::this_thread::yield();
      for (int round = 0; round < 300; ++round) {
        for (size_t i = 0; i < evaluations[u].size(); ++i) {
          if (Outcome(environment, evaluations[u][i]) != expected[u][i]) ++mismatches;
        }
      }
    });
  }
  go = true;
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(mismatches.load(), 0);
}

TEST(ExpressionConcurrencyTest, DefaultsAndChecksOfTwoUsersRunTogether) {
  FakeEngineEnvironment environment;
  environment.texts["SYS:USER:LOGINNAME"] = "SHARED";
  const DefinitionItemList defaults = {
      {{"DEFAULT_TYPE", "DEFAULT_IF"},
       {"IF_CONDITION", "USER==\"ALICE\""},
       {"IF_VALUE", "LIMIT=\"1000\" ;TAG=USER +\"-A\""}},
      {{"DEFAULT_TYPE", "DEFAULT_IF"},
       {"IF_CONDITION", "USER!=\"ALICE\""},
       {"IF_VALUE", "LIMIT=\"10\" ;TAG=QVSTRING_LOWER{USER}"}},
  };
  // The amount 500 exceeds BOB's limit of 10 but not ALICE's 1000. This needs a comparison as
  // numbers: as text, "500" sorts above "1000".
  const DefinitionItemList checks = {
      {{"CHECK_TYPE", "IF_CHECK"}, {"PARAM1", "AMT>LIMIT"}, {"PARAM2", "over the limit"}}};
  const auto run = [&](const std::string& user, const std::string& amount) {
    QVProperty record = ToRecord({{"USER", user}, {"AMT", amount}});
    QVString error;
    // The defaults must come first, because the check reads the LIMIT they write.
    ApplyDefaultValues(environment, QVIniPlus(), record, defaults, false, error);
    ApplyValueChecks(environment, record, checks, false, error);
    return record["TAG"] + "|" + record["LIMIT"] + "|" + error;
  };
  const std::string alice = run("ALICE", "500");
  const std::string bob = run("BOB", "500");
  EXPECT_EQ(alice, "ALICE-A|1000|");
  EXPECT_EQ(bob, "bob|10|over the limit");

  std::atomic<int> mismatches{0};
  std::thread first([&] {
    for (int i = 0; i < 300; ++i) mismatches += run("ALICE", "500") != alice;
  });
  std::thread second([&] {
    for (int i = 0; i < 300; ++i) mismatches += run("BOB", "500") != bob;
  });
  first.join();
  second.join();
  EXPECT_EQ(mismatches.load(), 0);
}

}  // namespace
