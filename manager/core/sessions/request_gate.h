// The request gate and the login lock that the sessions of one process share.
//
// The gate is a counting semaphore (0 to 1000 units) with one unit per active session: a request
// holds one unit around XmlComm, a login holds the login lock and every unit at once, so that no
// request of any user is inside QVSDK while a user logs in. Locks are always taken in the order
// login lock, then gate units. While a dialog of the base module waits for its user, the login
// or the request that opened it gives back what it holds and takes it again for the dialog's
// next step (qvplatform/login_dialog_forms.h): a user who types holds up nobody.
//
// Session slots: a session reserves a slot (inside the login lock) before its first login and
// keeps it until it stops; at most 1000 slots exist, so a session can always give its unit to the
// gate, and the 1001st login is refused with a text instead of blocking for ever.
//
// Threads: every operation may be called from any thread. The active count changes only inside
// the login lock; it is atomic so that displays may read it without the lock.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "qvplatform/threads.h"

class RequestGate {
 public:
  static constexpr int32_t kMaximumSessions = 1000;

  explicit RequestGate(int32_t maximum_sessions = kMaximumSessions);
  RequestGate(const RequestGate&) = delete;
  RequestGate& operator=(const RequestGate&) = delete;

  // The process's gate, made on first use, never destroyed.
  static RequestGate& Process();

  std::mutex& LoginLock() { return login_lock_; }

  // Inside the login lock: one more slot, false when every slot is taken.
  bool TryReserveSlotLocked();
  void ReleaseSlotLocked();
  int32_t ReservedSlots() const { return slots_.load(); }

  // Inside the login lock.
  int32_t ActiveCountLocked() const { return active_.load(); }
  void EnterServingLocked();  // count + 1, then one unit released
  void LeaveServingLocked();  // count - 1, then one unit taken (without limit)
  // Takes `count` units one wait at a time, without limit.
  void TakeUnits(int32_t count);
  void ReleaseUnits(int32_t count);

  // One unit around a request's XmlComm (no login lock).
  void TakeRequestUnit() { TakeUnits(1); }
  void ReleaseRequestUnit() { ReleaseUnits(1); }

  int32_t ActiveCount() const { return active_.load(); }
  int32_t FreeUnits() const { return semaphore_->Count(); }
  int32_t MaximumSessions() const { return maximum_; }

  // The statistics switch: written inside the login lock when a session enters its serving loop,
  // read by submitting threads without it.
  void SetStatisticsOn(bool on) { statistics_on_.store(on); }
  bool StatisticsOn() const { return statistics_on_.load(); }

 private:
  const int32_t maximum_;
  std::unique_ptr<platform::Semaphore> semaphore_;
  std::mutex login_lock_;
  std::atomic<int32_t> active_{0};
  std::atomic<int32_t> slots_{0};
  std::atomic<bool> statistics_on_{false};
};
