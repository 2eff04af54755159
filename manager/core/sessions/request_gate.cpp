/*
 * Counts slots and active sessions beside a semaphore that starts empty; each session entering
 * service adds a unit and each one leaving takes one back.
 */
#include "manager/core/sessions/request_gate.h"

#include "qvplatform/log.h"

RequestGate::RequestGate(int32_t maximum_sessions)
    : maximum_(maximum_sessions), semaphore_(platform::Semaphore::Create(0, maximum_sessions)) {}

RequestGate& RequestGate::Process() {
  static RequestGate* gate = new RequestGate();  // lives until the process ends, as the gate did
  return *gate;
}

bool RequestGate::TryReserveSlotLocked() {
  // Test and increment are two steps; the login lock keeps two callers from both taking the last
  // slot.
  if (slots_.load() >= maximum_) {
    return false;
  }
  slots_.fetch_add(1);
  return true;
}

void RequestGate::ReleaseSlotLocked() {
  if (slots_.load() > 0) {
    slots_.fetch_sub(1);
  }
}

void RequestGate::EnterServingLocked() {
  active_.fetch_add(1);
  ReleaseUnits(1);
}

void RequestGate::LeaveServingLocked() {
  active_.fetch_sub(1);
  TakeUnits(1);
}

void RequestGate::TakeUnits(int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    semaphore_->Wait(platform::kInfinite);
  }
}

void RequestGate::ReleaseUnits(int32_t count) {
  // A login with no active sessions holds zero units, so a count of 0 releases nothing.
  if (count > 0 && !semaphore_->Release(count)) {
    platform::LogError("request gate: a release would pass the gate's maximum");
  }
}
