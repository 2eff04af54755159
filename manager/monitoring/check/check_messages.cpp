#include "manager/monitoring/check/check_messages.h"

#include <chrono>
#include <iterator>

void CheckMessageQueue::SetNotifier(Notifier notifier) {
  std::lock_guard guard(lock_);
  notifier_ = std::move(notifier);
}

void CheckMessageQueue::PostCheckMessage(CheckMessage message) {
  Notifier notifier;
  {
    // Notified under the lock: once a taker sees the message it may destroy the queue, so the
    // poster touches nothing of it after unlocking.
    std::lock_guard guard(lock_);
    messages_.push_back(std::move(message));
    notifier = notifier_;
    posted_.notify_all();
  }
  if (notifier) notifier();
}

std::vector<CheckMessage> CheckMessageQueue::Take() {
  std::lock_guard guard(lock_);
  std::vector<CheckMessage> taken(std::make_move_iterator(messages_.begin()),
                                  std::make_move_iterator(messages_.end()));
  messages_.clear();
  return taken;
}

bool CheckMessageQueue::WaitForMessage(uint32_t timeoutMs) {
  std::unique_lock guard(lock_);
  return posted_.wait_for(guard, std::chrono::milliseconds(timeoutMs),
                          [this] { return !messages_.empty(); });
}
