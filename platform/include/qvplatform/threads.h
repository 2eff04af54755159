// Threads: the calling thread's id, events and semaphores with Windows' wait semantics, waits on
// one or several objects with time-outs, and a monotonic millisecond tick.
//
// Wait semantics (as on Windows):
// - A manual-reset event stays signalled until Reset; Set releases every waiter.
// - An automatic-reset event releases exactly one waiter per Set: when threads are waiting, Set
//   hands the signal to the longest waiting one and the event stays unsignalled; when none is
//   waiting, the event stays signalled until one wait consumes it. Sets that arrive while the
//   event is already signalled merge into that one signal.
// - A semaphore counts units between 0 and its maximum; a wait takes one unit, Release adds units
//   and fails, changing nothing, when the count would pass the maximum.
// - WaitForAny takes the first object in list order that is signalled; only that object is
//   consumed.
//
// Threads: every object may be used from any thread. All objects of the process share one lock,
// held only for a few instructions at a time; waiting threads sleep on their own condition
// variable (no busy waits). Objects are neither copied nor moved; destroying an object while a
// thread waits on it is a contract violation (as closing a handle under a wait was).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <vector>

#include "qvplatform/api.h"

namespace platform {

// The kernel's id of a thread (gettid()). Linux thread ids are positive and at most 2^22, so the id
// fits the 32-bit unsigned thread id of the Windows design (and the uint32_t of the ordinal
// signatures) unchanged; 0 is never the id of a thread.
using ThreadId = uint32_t;

// The calling thread's id; cached per thread.
QVP_API ThreadId CurrentThreadId();

// Milliseconds since the system started, from a monotonic clock that keeps counting while the
// machine sleeps (CLOCK_BOOTTIME), as GetTickCount64 does. Never goes backwards.
QVP_API uint64_t TickCount64();

// The low 32 bits of TickCount64, wrapping after about 49.7 days as GetTickCount does; callers
// compute elapsed times in unsigned 32-bit arithmetic.
QVP_API uint32_t TickCount();

// Time-outs are milliseconds; kInfinite waits without limit.
inline constexpr uint32_t kInfinite = 0xFFFFFFFFu;

// The values of WaitForAny besides an object's index. They are Windows' wait codes, so that a
// log line that shows a wait result in decimal shows the same number.
inline constexpr uint32_t kWaitTimedOut = 258;
inline constexpr uint32_t kWaitFailed = 0xFFFFFFFFu;

enum class WaitResult : uint32_t {
  kSignalled = 0,
  kTimedOut = kWaitTimedOut,
  kFailed = kWaitFailed,  // only when the object is destroyed during the wait
};

namespace detail {
struct Waiter;
}

class Waitable;

// Waits until one of the objects is signalled or the time-out elapses. Returns the index of the
// object that satisfied the wait (the first signalled in list order; only it is consumed),
// kWaitTimedOut, or kWaitFailed when the list is empty or holds a null object, or when an object
// is destroyed during the wait.
QVP_API uint32_t WaitForAny(std::span<Waitable* const> objects, uint32_t timeout_ms);
QVP_API uint32_t WaitForAny(std::initializer_list<Waitable*> objects, uint32_t timeout_ms);

// Something a thread can wait on: an Event or a Semaphore.
class QVP_API Waitable {
 public:
  Waitable(const Waitable&) = delete;
  Waitable& operator=(const Waitable&) = delete;
  virtual ~Waitable();

  // Waits until the object is signalled (and consumes it: resets an automatic-reset event, takes
  // a semaphore unit) or the time-out elapses. A time-out of 0 only tests the object.
  WaitResult Wait(uint32_t timeout_ms = kInfinite);

  // The number of threads blocked on the object now. For tests and diagnostics.
  size_t WaiterCount() const;

 protected:
  Waitable() = default;

  // The following run with the shared lock held.
  // Whether a wait would be satisfied now, without consuming anything.
  virtual bool IsSignalledLocked() const = 0;
  // Consumes the object for one satisfied wait; called only when IsSignalledLocked is true.
  virtual void ConsumeLocked() = 0;
  // After the object became signalled: while it still is and threads wait on it, hands it to
  // the longest waiting thread (consuming it once per thread released).
  void SatisfyWaitersLocked();

 private:
  friend uint32_t WaitForAny(std::span<Waitable* const> objects, uint32_t timeout_ms);
  friend struct detail::Waiter;

  std::vector<detail::Waiter*> waiters_;  // in the order they started waiting
};

enum class EventReset { kManual, kAutomatic };

class QVP_API Event final : public Waitable {
 public:
  Event(EventReset reset, bool initially_signalled);
  ~Event() override;

  // Signals the event (see the semantics above). Never fails.
  void Set();
  // Makes the event unsignalled.
  void Reset();
  // Whether the event is signalled now; does not consume it. For tests and diagnostics.
  bool IsSignalled() const;

 private:
  bool IsSignalledLocked() const override { return signalled_; }
  void ConsumeLocked() override;

  const EventReset reset_;
  bool signalled_;
};

class QVP_API Semaphore final : public Waitable {
 public:
  // A semaphore with `initial` units of at most `maximum`; null when maximum < 1, initial < 0 or
  // initial > maximum (where CreateSemaphore fails), with the reason logged.
  static std::unique_ptr<Semaphore> Create(int32_t initial, int32_t maximum);
  ~Semaphore() override;

  // Adds `count` units (count >= 1), satisfying waiting threads. Fails, changing nothing, when
  // count < 1 or the count would pass the maximum. On success *previous_count (when given)
  // receives the count before the release.
  bool Release(int32_t count = 1, int32_t* previous_count = nullptr);
  // The free units now. For tests and diagnostics.
  int32_t Count() const;
  int32_t Maximum() const { return maximum_; }

 private:
  Semaphore(int32_t initial, int32_t maximum);
  bool IsSignalledLocked() const override { return count_ > 0; }
  void ConsumeLocked() override { --count_; }

  const int32_t maximum_;
  int32_t count_;
};

}  // namespace platform
