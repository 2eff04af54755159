/*
 * Tests the counters kept per corporation and user: how reports add to them, and how a delivered
 * group is taken out again. The tests report through the Add methods and read the result from
 * Snapshot, a copy that later reports do not change. RemoveDelivered closes the cycle by
 * subtracting such a copy, which keeps reports that arrived during an upload. Queue tests use a
 * scripted clock so that the time entries are predictable.
 */
#include "manager/monitoring/stats/user_statistics.h"

#include <gtest/gtest.h>

namespace {

// Returns the given times in turn and starts again after the last; the list must not be empty, as
// its size is the divisor. The position is shared through a pointer, so copies of the function
// continue one sequence instead of restarting.
UserStatistics::TimeOfDay Clock(std::vector<std::string> times) {
  auto index = std::make_shared<size_t>(0);
  return [times = std::move(times), index] { return times[(*index)++ % times.size()]; };
}

TEST(UserStatisticsTest, TheFirstReportMakesGroupAndUserWithNewRecordValues) {
  UserStatistics statistics;
  statistics.AddRequest("100", "u1");
  const StatisticsGroups groups = statistics.Snapshot();
  ASSERT_EQ(groups.size(), 1u);
  QVSdkInfo expected;
  expected.ReqCnt = 1;
  EXPECT_EQ(groups.at("100").at("u1"), expected);
}

TEST(UserStatisticsTest, KeysAreKeptAsPassedAndUsersOfTwoCorporationsAreApart) {
  UserStatistics statistics;
  statistics.AddRequest("100", "u1");
  statistics.AddRequest("200", "u1");
  statistics.AddRequest("200", "u1");
  statistics.AddRequest(" 100", "U1");
  statistics.AddRequest("", "");
  const StatisticsGroups groups = statistics.Snapshot();
  EXPECT_EQ(groups.size(), 4u);
  EXPECT_EQ(groups.at("100").at("u1").ReqCnt, 1);
  EXPECT_EQ(groups.at("200").at("u1").ReqCnt, 2);
  EXPECT_EQ(groups.at(" 100").at("U1").ReqCnt, 1);
  EXPECT_EQ(groups.at("").at("").ReqCnt, 1);
}

// The key is the function, "+" and the error text, so function "F+" with error "E" gives "F++E".
// The four failures split into 2 + 1 + 1 and leave ReqCnt alone.
TEST(UserStatisticsTest, FailuresCountPerFunctionAndErrorText) {
  UserStatistics statistics;
  statistics.AddFailure("1", "u", "F", "E");
  statistics.AddFailure("1", "u", "F", "E");
  statistics.AddFailure("1", "u", "F", "E2");
  statistics.AddFailure("1", "u", "F+", "E");
  const QVSdkInfo info = statistics.Snapshot().at("1").at("u");
  EXPECT_EQ(info.ReqFail, 4);
  EXPECT_EQ(info.ReqCnt, 0);
  const std::map<std::string, int32_t> expected = {{"F+E", 2}, {"F+E2", 1}, {"F++E", 1}};
  EXPECT_EQ(info.Failures, expected);
}

TEST(UserStatisticsTest, BytesStayUnderTheCeilingByAtMostOneAddition) {
  struct Case {
    uint32_t start;
    uint32_t add;
    uint32_t total;
  };
  // The total is compared with the ceiling before the addition, not after it. That is why one
  // addition can pass the ceiling, and why the last row can wrap to 0.
  const Case cases[] = {
      {0, 900, 900},
      {kRequestByteCeiling, 10, kRequestByteCeiling + 10},  // exactly at the ceiling: added
      {kRequestByteCeiling + 1, 10, kRequestByteCeiling},   // above it: set back, not added
      {kRequestByteCeiling, 967'297, 0},                    // unsigned wrap of one addition
  };
  for (const Case& c : cases) {
    UserStatistics statistics;
    // The first addition starts from 0, so it can place the total above the ceiling in one step.
    if (c.start > 0) statistics.AddBytes("1", "u", c.start);
    statistics.AddBytes("1", "u", c.add);
    EXPECT_EQ(statistics.Snapshot().at("1").at("u").ReqByte, c.total) << c.start << "+" << c.add;
  }
}

// One clock value is used per report: the two busy reports take the first two times and the full
// report takes the third.
TEST(UserStatisticsTest, QueueReportsAppendTimeEntries) {
  UserStatistics statistics(Clock({"09:15:02", "09:15:07", "09:16:00"}));
  statistics.AddQueueBusy("1", "u");
  statistics.AddQueueBusy("1", "u");
  statistics.AddQueueFull("1", "u");
  const QVSdkInfo info = statistics.Snapshot().at("1").at("u");
  EXPECT_EQ(info.QueueBusy, "09:15:02 ,09:15:07 ,");
  EXPECT_EQ(info.QueueFull, "09:16:00 ,");
  EXPECT_EQ(info.ReqCnt, 0);
}

// Only the shape is checked, since the value depends on when the test runs.
TEST(UserStatisticsTest, LocalTimeOfDayHasTwoDigitFields) {
  const std::string text = UserStatistics::LocalTimeOfDay();
  ASSERT_EQ(text.size(), 8u);
  EXPECT_EQ(text[2], ':');
  EXPECT_EQ(text[5], ':');
}

TEST(UserStatisticsTest, RemovingADeliveredGroupKeepsOnlyWhatCameAfterTheSnapshot) {
  UserStatistics statistics(Clock({"09:00:00", "09:00:01"}));
  statistics.AddRequest("1", "u");
  statistics.AddBytes("1", "u", 50);
  statistics.AddFailure("1", "u", "F", "E");
  statistics.AddQueueBusy("1", "u");
  statistics.AddRequest("1", "v");
  const StatisticsGroup delivered = statistics.Snapshot().at("1");

  statistics.AddRequest("1", "u");
  statistics.AddQueueBusy("1", "u");
  statistics.AddRequest("1", "w");
  // For u, 2 - 1 requests remain, the 50 bytes and the failure cancel out, and the delivered
  // "09:00:00 ," is cut from the front of QueueBusy. User w was not in the delivered copy and
  // stays untouched.
  statistics.RemoveDelivered("1", delivered);

  const StatisticsGroups after = statistics.Snapshot();
  ASSERT_EQ(after.at("1").size(), 2u);  // v went away whole
  QVSdkInfo u;
  u.ReqCnt = 1;
  u.QueueBusy = "09:00:01 ,";
  EXPECT_EQ(after.at("1").at("u"), u);
  EXPECT_EQ(after.at("1").at("w").ReqCnt, 1);

  statistics.RemoveDelivered("1", statistics.Snapshot().at("1"));
  EXPECT_TRUE(statistics.Snapshot().empty());
  statistics.RemoveDelivered("1", delivered);  // an absent group is left alone
  // A count of 1 shows that the removal before it left no negative remainder behind.
  statistics.AddRequest("1", "u");
  EXPECT_EQ(statistics.Snapshot().at("1").at("u").ReqCnt, 1);
}

}  // namespace
