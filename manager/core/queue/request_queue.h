// CRequestQueue: the per-user queue of requests waiting for the user's session thread. Many
// producers (service threads, the main thread) push; one consumer, the session thread, pops. The
// queue shares each record with its submitter until the record is popped, withdrawn or answered
// by Close.
//
// Limits: MaxQueueSize (0 to 100, default 20) bounds the waiting records; MaxQueueTime (10 to 900
// seconds, default 300) is the longest wait the session thread accepts. Both are read once, from
// the options, when the queue is made.
//
// Closing: when the session stops, Close answers every waiting record with the given result and
// error and signals each record's event once; later pushes are refused, so no record is ever left
// unanswered in a queue that nobody serves.
//
// Threads: Push, Pop, GetItems, GetItemInfo and Close take the queue's lock; IsEmpty and GetCount
// read an atomic count (a momentary value, exact for the consumer's IsEmpty before Pop).
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "manager/core/queue/qvsdk_data.h"
#include "qvplatform/threads.h"

// What a display shows of one waiting request, copied while the record is surely alive.
struct QueuedRequestInfo {
  QVString function;
  int64_t submit_time = 0;
};

struct QueueLimits {
  int32_t max_queue_size = 20;
  int32_t max_queue_time = 300;
};

// Reads an option's text by name ("" when absent).
using OptionText = std::function<std::string(const std::string& name)>;

// The limits from the options MaxQueueSize and MaxQueueTime: an absent, empty or not all-digit
// text gives the default; MaxQueueSize above 100 becomes 100; MaxQueueTime is kept within 10..900.
QueueLimits ReadQueueLimits(const OptionText& option);

class CRequestQueue {
 public:
  // The request event is the owning session's; the queue signals it on every push and never
  // destroys it.
  CRequestQueue(platform::Event* request_event, QueueLimits limits);
  CRequestQueue(const CRequestQueue&) = delete;
  CRequestQueue& operator=(const CRequestQueue&) = delete;
  ~CRequestQueue();

  // Appends the record unless the queue is full or closed; signals the request event. True when
  // added.
  bool Push(QVSDKDATAPtr record);
  // Removes and returns the oldest record; null when the queue is empty.
  QVSDKDATAPtr Pop();
  // Takes the record out while it still waits (its submitter gave up waiting): true when it was
  // waiting, and then no session will serve it; false when it was popped or answered already.
  bool Withdraw(const QVSDKDATA* record);
  bool IsEmpty() const { return count_.load() == 0; }
  int32_t GetCount() const { return count_.load(); }
  // A copy of the waiting records, oldest first.
  std::vector<QVSDKDATAPtr> GetItems() const;
  // The function and submit time of each waiting record, oldest first, copied under the queue's
  // lock: what a display shows of the queue, without keeping records alive.
  std::vector<QueuedRequestInfo> GetItemInfo() const;

  // Refuses every later push and answers each waiting record (result, error) and signals it.
  // Returns the number of records answered.
  int32_t Close(int32_t result, const QVString& error);
  bool IsClosed() const;

  int32_t MaxQueueSize() const { return limits_.max_queue_size; }
  int32_t MaxQueueTime() const { return limits_.max_queue_time; }

 private:
  platform::Event* const request_event_;
  const QueueLimits limits_;
  mutable std::mutex lock_;
  std::deque<QVSDKDATAPtr> records_;
  std::atomic<int32_t> count_{0};
  bool closed_ = false;
};
