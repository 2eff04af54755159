/*
 * Checks the request queue on a single thread: how option texts become limits, and how records
 * enter and leave. A record that Push accepts leaves in one of three ways: Pop hands it to the
 * server, Withdraw gives it back to its submitter, or Close answers it with a result and an error
 * text. The cases check that these ways exclude each other and that a refused push changes
 * nothing.
 */
#include "manager/core/queue/request_queue.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

namespace {

QueueLimits LimitsFrom(const std::string& size, const std::string& time) {
  std::map<std::string, std::string> options{{"MaxQueueSize", size}, {"MaxQueueTime", time}};
  // An option name that is not in the map yields an empty text, the same as an option left empty.
  return ReadQueueLimits([&](const std::string& name) { return options[name]; });
}

TEST(ReadQueueLimitsTest, OptionTextsGiveTheLimits) {
  struct Case {
    std::string size, time;
    int32_t expected_size, expected_time;
  };
  // The size is kept within 0 to 100 and is 20 by default; the time within 10 to 900, by default
  // 300. So a time of "5" becomes 10 and "1000" becomes 900. Any character that is no digit, also
  // a minus or a leading space, gives the default. Leading zeros are accepted, and a number too
  // long for the type gives the upper limit.
  const Case cases[] = {
      {"", "", 20, 300},         {"0", "5", 0, 10},
      {"250", "1000", 100, 900}, {"-5", "12a", 20, 300},
      {"12a", " 30", 20, 300},   {"00007", "0900", 7, 900},
      {"100", "10", 100, 10},    {"99999999999999", "99999999999999", 100, 900},
  };
  for (const Case& c : cases) {
    const QueueLimits limits = LimitsFrom(c.size, c.time);
    EXPECT_EQ(limits.max_queue_size, c.expected_size) << "size '" << c.size << "'";
    EXPECT_EQ(limits.max_queue_time, c.expected_time) << "time '" << c.time << "'";
  }
}

class RequestQueueTest : public ::testing::Test {
 protected:
  // The test keeps shared ownership of the records, so it can still look at them after the queue
  // has let them go.
  std::vector<QVSDKDATAPtr> MakeRecords(int count) {
    std::vector<QVSDKDATAPtr> records;
    for (int i = 0; i < count; ++i) {
      records.push_back(std::make_shared<QVSDKDATA>());
      records.back()->request = "r" + std::to_string(i);
    }
    return records;
  }
  // A member of the fixture, so it outlives the queues, which are local to the tests and are given
  // its address.
  platform::Event request_event_{platform::EventReset::kAutomatic, false};
};

TEST_F(RequestQueueTest, RecordsComeOutInPushOrderAndEachPushSignals) {
  CRequestQueue queue(&request_event_, QueueLimits{});
  auto records = MakeRecords(3);
  for (auto& record : records) ASSERT_TRUE(queue.Push(record));
  // The event resets automatically and does not count: three pushes leave one signal, so a
  // consumer has to empty the queue after each wake.
  EXPECT_TRUE(request_event_.IsSignalled());
  EXPECT_EQ(queue.GetCount(), 3);
  EXPECT_EQ(queue.GetItems().front(), records[0]);
  EXPECT_EQ(queue.Pop(), records[0]);
  EXPECT_EQ(queue.Pop(), records[1]);
  EXPECT_EQ(queue.Pop(), records[2]);
  EXPECT_TRUE(queue.IsEmpty());
  // An empty queue gives null at once instead of waiting.
  EXPECT_EQ(queue.Pop(), nullptr);
}

TEST_F(RequestQueueTest, ItemInfoCopiesTheWaitingRecordsFunctionsAndTimesOldestFirst) {
  CRequestQueue queue(&request_event_, QueueLimits{});
  auto records = MakeRecords(2);
  records[0]->function = "F0";
  records[0]->submit_time = 10;
  records[1]->function = "F1";
  records[1]->submit_time = 20;
  for (auto& record : records) ASSERT_TRUE(queue.Push(record));
  // Takes F0 out, so only F1 with its time 20 may be listed below.
  queue.Pop();
  const std::vector<QueuedRequestInfo> items = queue.GetItemInfo();
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].function, "F1");
  EXPECT_EQ(items[0].submit_time, 20);
}

TEST_F(RequestQueueTest, AFullQueueRefusesUntilOneIsTaken) {
  CRequestQueue queue(&request_event_, QueueLimits{2, 300});
  auto records = MakeRecords(3);
  EXPECT_TRUE(queue.Push(records[0]));
  EXPECT_TRUE(queue.Push(records[1]));
  // Two records fill the limit of 2. The refused one is not kept, so the same record can be pushed
  // again once there is room.
  EXPECT_FALSE(queue.Push(records[2]));
  queue.Pop();
  EXPECT_TRUE(queue.Push(records[2]));
}

TEST_F(RequestQueueTest, SizeZeroRefusesEveryPush) {
  // Zero is a real limit and does not mean unlimited. A refused push must not wake the consumer
  // either.
  CRequestQueue queue(&request_event_, QueueLimits{0, 300});
  EXPECT_FALSE(queue.Push(std::make_shared<QVSDKDATA>()));
  EXPECT_FALSE(request_event_.IsSignalled());
}

TEST_F(RequestQueueTest, CloseAnswersEveryWaitingRecordOnceAndRefusesLaterPushes) {
  CRequestQueue queue(&request_event_, QueueLimits{});
  auto records = MakeRecords(3);
  for (auto& record : records) ASSERT_TRUE(queue.Push(record));
  EXPECT_EQ(queue.Close(-1, "stopped"), 3);
  for (auto& record : records) {
    EXPECT_EQ(record->response_event.Wait(0), platform::WaitResult::kSignalled);
    // The first wait used up the signal, so the second one finds none.
    EXPECT_EQ(record->response_event.Wait(0), platform::WaitResult::kTimedOut);
    EXPECT_EQ(record->result, -1);
    EXPECT_EQ(record->error, "stopped");
  }
  EXPECT_TRUE(queue.IsEmpty());
  // Refused because of the close: the queue is empty and would have room.
  EXPECT_FALSE(queue.Push(std::make_shared<QVSDKDATA>()));
  EXPECT_TRUE(queue.IsClosed());
}

// A submitter that stops waiting takes its record out while it waits; once popped or answered
// by the close, the record is no longer the queue's to give back.
TEST_F(RequestQueueTest, AWithdrawnRecordIsNeverServedAndAPoppedOneCannotBeWithdrawn) {
  CRequestQueue queue(&request_event_, QueueLimits{});
  auto records = MakeRecords(4);
  // Of the four records, 0 is popped and 2 withdrawn, which leaves 1 and 3. Then 1 is popped, and
  // the close answers only 3.
  for (auto& record : records) ASSERT_TRUE(queue.Push(record));
  const QVSDKDATAPtr popped = queue.Pop();
  ASSERT_EQ(popped, records[0]);
  EXPECT_FALSE(queue.Withdraw(records[0].get()));
  EXPECT_TRUE(queue.Withdraw(records[2].get()));
  // A second withdrawal finds nothing, so only one caller can get the record back.
  EXPECT_FALSE(queue.Withdraw(records[2].get()));
  EXPECT_EQ(queue.GetCount(), 2);
  EXPECT_EQ(queue.Pop(), records[1]);
  EXPECT_EQ(queue.Close(-1, "stopped"), 1);
  EXPECT_FALSE(queue.Withdraw(records[3].get()));
  EXPECT_FALSE(records[2]->response_event.IsSignalled()) << "a withdrawn record gets no answer";
  EXPECT_TRUE(records[3]->response_event.IsSignalled());
  // The answer and the abandonment exclude each other: whichever comes first decides, and the
  // submitter learns from false that an answer is there.
  EXPECT_FALSE(records[3]->MarkAbandoned()) << "the close answered it first";
}

}  // namespace
