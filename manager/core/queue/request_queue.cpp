/*
 * Turns option texts into queue limits and runs a bounded first-in, first-out queue between
 * submitting threads and the session thread. A record enters through Push and leaves by exactly
 * one of Pop, Withdraw or Close, because each removes it under the same lock. Every change to the
 * deque stores its new size in the atomic count before the lock is released, so the lock-free
 * readers follow it.
 */
#include "manager/core/queue/request_queue.h"

#include <algorithm>

#include "framework/types/qv_string.h"

namespace {

constexpr int32_t kDefaultQueueSize = 20;
constexpr int32_t kLargestQueueSize = 100;
constexpr int32_t kDefaultQueueTime = 300;
constexpr int32_t kShortestQueueTime = 10;
constexpr int32_t kLongestQueueTime = 900;

// A sign, space or decimal point fails the test, so "-5" or " 50" gives the default rather than a
// clamped value.
bool AllDigits(const std::string& text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The decimal value of an all-digit text, saturated so that a long text cannot overflow.
int64_t DigitsValue(const std::string& text) {
  int64_t value = 0;
  for (char c : text) {
    // The cap is applied at each digit, so the product never exceeds 10,000,000,009 before it is
    // cut back.
    value = std::min<int64_t>(value * 10 + (c - '0'), 1'000'000'000);
  }
  return value;
}

}  // namespace

QueueLimits ReadQueueLimits(const OptionText& option) {
  QueueLimits limits;
  const std::string size = option ? option("MaxQueueSize") : std::string();
  if (AllDigits(size)) {
    // There is no lower bound: "0" gives a size of 0, and Push then refuses every record. "250"
    // becomes 100.
    limits.max_queue_size =
        static_cast<int32_t>(std::min<int64_t>(DigitsValue(size), kLargestQueueSize));
  } else {
    limits.max_queue_size = kDefaultQueueSize;
  }
  const std::string time = option ? option("MaxQueueTime") : std::string();
  if (AllDigits(time)) {
    // Zero is raised here, not taken as no limit: "0" gives 10, "5000" gives 900.
    limits.max_queue_time = static_cast<int32_t>(
        std::clamp<int64_t>(DigitsValue(time), kShortestQueueTime, kLongestQueueTime));
  } else {
    limits.max_queue_time = kDefaultQueueTime;
  }
  return limits;
}

CRequestQueue::CRequestQueue(platform::Event* request_event, QueueLimits limits)
    : request_event_(request_event), limits_(limits) {}

CRequestQueue::~CRequestQueue() = default;

bool CRequestQueue::Push(QVSDKDATAPtr record) {
  {
    std::lock_guard<std::mutex> guard(lock_);
    // closed_ is tested under the lock that Close sets it under, so a record is either refused
    // here or among those Close answers.
    if (closed_ || static_cast<int32_t>(records_.size()) >= limits_.max_queue_size) {
      return false;
    }
    records_.push_back(std::move(record));
    count_.store(static_cast<int32_t>(records_.size()));
  }
  // Signalled once the queue's lock is released: the session thread it wakes takes the record
  // at once, and would otherwise first block on the lock.
  if (request_event_ != nullptr) {
    request_event_->Set();
  }
  return true;
}

QVSDKDATAPtr CRequestQueue::Pop() {
  std::lock_guard<std::mutex> guard(lock_);
  if (records_.empty()) {
    return nullptr;
  }
  QVSDKDATAPtr record = std::move(records_.front());
  records_.pop_front();
  count_.store(static_cast<int32_t>(records_.size()));
  return record;
}

bool CRequestQueue::Withdraw(const QVSDKDATA* record) {
  std::lock_guard<std::mutex> guard(lock_);
  // Only addresses are compared; the caller's pointer is not dereferenced.
  const auto found = std::find_if(records_.begin(), records_.end(),
                                  [record](const QVSDKDATAPtr& kept) { return kept.get() == record; });
  if (found == records_.end()) {
    return false;
  }
  records_.erase(found);
  count_.store(static_cast<int32_t>(records_.size()));
  return true;
}

std::vector<QVSDKDATAPtr> CRequestQueue::GetItems() const {
  std::lock_guard<std::mutex> guard(lock_);
  return {records_.begin(), records_.end()};
}

std::vector<QueuedRequestInfo> CRequestQueue::GetItemInfo() const {
  std::lock_guard<std::mutex> guard(lock_);
  std::vector<QueuedRequestInfo> items;
  items.reserve(records_.size());
  for (const QVSDKDATAPtr& record : records_) {
    items.push_back({record->function, record->submit_time});
  }
  return items;
}

int32_t CRequestQueue::Close(int32_t result, const QVString& error) {
  std::deque<QVSDKDATAPtr> waiting;
  {
    std::lock_guard<std::mutex> guard(lock_);
    closed_ = true;
    // Once swapped out, the records are beyond the reach of Pop and Withdraw, and can be answered
    // without holding the lock.
    waiting.swap(records_);
    count_.store(0);
  }
  for (const QVSDKDATAPtr& record : waiting) {
    if (record == nullptr) {
      continue;
    }
    record->result = result;
    record->error = error;
    // The outcome is not checked: a record whose submitter has left is still signalled.
    record->MarkAnswered();
    record->response_event.Set();
  }
  return static_cast<int32_t>(waiting.size());
}

bool CRequestQueue::IsClosed() const {
  std::lock_guard<std::mutex> guard(lock_);
  return closed_;
}
