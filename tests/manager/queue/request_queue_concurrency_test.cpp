/*
 * Runs CRequestQueue under load from eight producer threads and one consumer, who share the queue,
 * its event and a few atomic counters. The consumer answers half of the records and leaves;
 * closing the queue answers those still waiting and makes the producers give up. At the end the
 * answers found on the records are compared with the counts of both sides.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "manager/core/queue/request_queue.h"

namespace {

// Many producers and one consumer: every pushed record comes out exactly once, and records still
// waiting when the queue closes are answered by the close.
TEST(RequestQueueConcurrencyTest, EveryRecordIsTakenOrAnsweredExactlyOnce) {
  platform::Event request_event(platform::EventReset::kAutomatic, false);
  // Room for 100 of the 1600 records, so the producers regularly meet a full queue.
  CRequestQueue queue(&request_event, QueueLimits{100, 300});
  constexpr int kProducers = 8;
  constexpr int kEach = 200;
  std::vector<QVSDKDATAPtr> records(kProducers * kEach);
  for (auto& record : records) record = std::make_shared<QVSDKDATA>();
  std::atomic<int> pushed{0};
  std::atomic<int> taken{0};
  std::atomic<bool> producing{true};

  std::thread consumer([&] {
    while (producing.load() || !queue.IsEmpty()) {
      // The wait is bounded, so the conditions are looked at again even without a signal.
      request_event.Wait(10);
      while (!queue.IsEmpty()) {
        const QVSDKDATAPtr record = queue.Pop();
        if (record == nullptr) continue;
        record->result = 1;
        // Set after the result, so whoever wakes on the event finds the result in place.
        record->response_event.Set();
        taken.fetch_add(1);
        if (taken.load() == kProducers * kEach / 2) return;  // leave the rest for the close
      }
    }
  });
  std::vector<std::thread> producers;
  for (int p = 0; p < kProducers; ++p) {
    producers.emplace_back([&, p] {
      for (int i = 0; i < kEach; ++i) {
        const QVSDKDATAPtr& record = records[p * kEach + i];
        while (!queue.Push(record)) {
          // Push refuses both when full and when closed. Without this check a producer would retry
          // for ever after the close.
          if (queue.IsClosed()) return;
          std::this_thread::yield();
        }
        pushed.fetch_add(1);
      }
    });
  }
  consumer.join();
  // Must come before the producers are joined: 800 records are left for 100 places, so they would
  // wait for room that nobody makes.
  const int answered_by_close = queue.Close(-1, "closed");
  for (auto& producer : producers) producer.join();
  producing = false;

  int signalled = 0;
  for (auto& record : records) {
    if (record->response_event.Wait(0) == platform::WaitResult::kSignalled) ++signalled;
  }
  // A record answered by both sides would count twice on the right but only once on the left.
  EXPECT_EQ(signalled, taken.load() + answered_by_close);
  EXPECT_EQ(signalled, pushed.load()) << "every pushed record was answered once";
  EXPECT_TRUE(queue.IsEmpty());
}

}  // namespace
