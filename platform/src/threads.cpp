#include "qvplatform/threads.h"

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>

#include "qvplatform/log.h"

namespace platform {

namespace detail {

// One thread blocked in WaitForAny. It is listed in the waiters of every object it waits on
// until it is satisfied, times out or fails; whoever ends its wait removes it from all lists and
// wakes it once the shared lock is released (WakeAfterUnlock). It is shared, so that it outlives
// a waiting thread that returns before that wake-up.
struct Waiter : std::enable_shared_from_this<Waiter> {
  static constexpr uint32_t kPending = 0xFFFFFFFEu;

  std::span<Waitable* const> objects;
  std::condition_variable wake;
  uint32_t result = kPending;  // the satisfying object's index, or kWaitFailed

  void DetachLocked() {
    for (Waitable* object : objects) {
      auto& list = object->waiters_;
      list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
  }

  // Ends the wait with `value`; the waiting thread returns it once woken.
  void FinishLocked(uint32_t value);
};

}  // namespace detail

namespace {

// The one lock of all events and semaphores of the process. Its sections are a few instructions
// long; a waiting thread releases it while it sleeps.
std::mutex g_sync_lock;

// The waiters whose waits this thread ended under the shared lock. A thread woken while the lock
// is still held would at once block on the lock again: they are woken after it is released.
thread_local std::vector<std::shared_ptr<detail::Waiter>> t_finished_waiters;

// Declared before the lock's guard, so that it runs after the guard has released the lock.
class WakeAfterUnlock {
 public:
  WakeAfterUnlock() = default;
  WakeAfterUnlock(const WakeAfterUnlock&) = delete;
  WakeAfterUnlock& operator=(const WakeAfterUnlock&) = delete;
  ~WakeAfterUnlock() {
    for (const std::shared_ptr<detail::Waiter>& waiter : t_finished_waiters) {
      waiter->wake.notify_one();
    }
    t_finished_waiters.clear();
  }
};

uint32_t IndexOf(std::span<Waitable* const> objects, const Waitable* object) {
  auto found = std::find(objects.begin(), objects.end(), object);
  return static_cast<uint32_t>(found - objects.begin());
}

}  // namespace

void detail::Waiter::FinishLocked(uint32_t value) {
  result = value;
  DetachLocked();
  t_finished_waiters.push_back(shared_from_this());
}

ThreadId CurrentThreadId() {
  thread_local const ThreadId id = static_cast<ThreadId>(::gettid());
  return id;
}

uint64_t TickCount64() {
  timespec now{};
  ::clock_gettime(CLOCK_BOOTTIME, &now);
  return static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
}

uint32_t TickCount() { return static_cast<uint32_t>(TickCount64()); }

Waitable::~Waitable() {
  WakeAfterUnlock wake;
  std::lock_guard<std::mutex> lock(g_sync_lock);
  if (waiters_.empty()) return;
  LogError("a wait object was destroyed while " + std::to_string(waiters_.size()) +
           " thread(s) waited on it; their waits fail");
  while (!waiters_.empty()) waiters_.front()->FinishLocked(kWaitFailed);
}

WaitResult Waitable::Wait(uint32_t timeout_ms) {
  Waitable* self = this;
  uint32_t result = WaitForAny(std::span<Waitable* const>(&self, 1), timeout_ms);
  if (result == 0) return WaitResult::kSignalled;
  if (result == kWaitTimedOut) return WaitResult::kTimedOut;
  return WaitResult::kFailed;
}

size_t Waitable::WaiterCount() const {
  std::lock_guard<std::mutex> lock(g_sync_lock);
  return waiters_.size();
}

void Waitable::SatisfyWaitersLocked() {
  while (!waiters_.empty() && IsSignalledLocked()) {
    detail::Waiter* first = waiters_.front();
    ConsumeLocked();
    first->FinishLocked(IndexOf(first->objects, this));
  }
}

uint32_t WaitForAny(std::span<Waitable* const> objects, uint32_t timeout_ms) {
  if (objects.empty() || std::find(objects.begin(), objects.end(), nullptr) != objects.end()) {
    return kWaitFailed;
  }
  // The deadline is taken before the lock so that lock contention counts against the time-out.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);

  std::unique_lock<std::mutex> lock(g_sync_lock);
  for (uint32_t i = 0; i < objects.size(); ++i) {
    if (objects[i]->IsSignalledLocked()) {
      objects[i]->ConsumeLocked();
      return i;
    }
  }
  if (timeout_ms == 0) return kWaitTimedOut;

  const auto waiter = std::make_shared<detail::Waiter>();
  waiter->objects = objects;
  for (Waitable* object : objects) object->waiters_.push_back(waiter.get());

  auto finished = [&waiter] { return waiter->result != detail::Waiter::kPending; };
  if (timeout_ms == kInfinite) {
    waiter->wake.wait(lock, finished);
  } else if (!waiter->wake.wait_until(lock, deadline, finished)) {
    // Timed out and nobody handed an object over in the meantime (that is checked under the
    // lock, so a signal is never both consumed and lost).
    waiter->DetachLocked();
    return kWaitTimedOut;
  }
  return waiter->result;
}

uint32_t WaitForAny(std::initializer_list<Waitable*> objects, uint32_t timeout_ms) {
  return WaitForAny(std::span<Waitable* const>(objects.begin(), objects.size()), timeout_ms);
}

Event::Event(EventReset reset, bool initially_signalled)
    : reset_(reset), signalled_(initially_signalled) {}

Event::~Event() = default;

void Event::Set() {
  WakeAfterUnlock wake;
  std::lock_guard<std::mutex> lock(g_sync_lock);
  signalled_ = true;
  SatisfyWaitersLocked();
}

void Event::Reset() {
  std::lock_guard<std::mutex> lock(g_sync_lock);
  signalled_ = false;
}

bool Event::IsSignalled() const {
  std::lock_guard<std::mutex> lock(g_sync_lock);
  return signalled_;
}

void Event::ConsumeLocked() {
  if (reset_ == EventReset::kAutomatic) signalled_ = false;
}

std::unique_ptr<Semaphore> Semaphore::Create(int32_t initial, int32_t maximum) {
  if (maximum < 1 || initial < 0 || initial > maximum) {
    LogError("semaphore not created: initial count " + std::to_string(initial) + " and maximum " +
             std::to_string(maximum) +
             " (the maximum must be at least 1 and the initial count between 0 and it)");
    return nullptr;
  }
  return std::unique_ptr<Semaphore>(new Semaphore(initial, maximum));
}

Semaphore::Semaphore(int32_t initial, int32_t maximum) : maximum_(maximum), count_(initial) {}

Semaphore::~Semaphore() = default;

bool Semaphore::Release(int32_t count, int32_t* previous_count) {
  WakeAfterUnlock wake;
  std::lock_guard<std::mutex> lock(g_sync_lock);
  if (count < 1 || count > maximum_ - count_) return false;
  if (previous_count != nullptr) *previous_count = count_;
  count_ += count;
  SatisfyWaitersLocked();
  return true;
}

int32_t Semaphore::Count() const {
  std::lock_guard<std::mutex> lock(g_sync_lock);
  return count_;
}

}  // namespace platform
