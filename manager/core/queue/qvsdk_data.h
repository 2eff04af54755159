// QVSDKDATA: one request in flight between the thread that received it and the user's session
// thread. The submitter creates it, pushes it into the session's queue and waits on its response
// event; between the push and the signal the session (or the queue, when it closes) fills in the
// answer and signals the event exactly once.
//
// The record is shared (QVSDKDATAPtr) by the submitter, the queue and the session serving it, so
// that a submitter that stops waiting (a window's bounded wait) can leave: the session then fills
// in and signals a record that only it still holds, and the record goes with its last holder.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "framework/types/qv_string.h"
#include "qvplatform/threads.h"

struct QVSDKDATA {
  QVSDKDATA() = default;
  QVSDKDATA(const QVSDKDATA&) = delete;
  QVSDKDATA& operator=(const QVSDKDATA&) = delete;

  platform::Event response_event{platform::EventReset::kAutomatic, false};
  int32_t result = 0;
  QVString request;
  QVString reply;
  QVString error;
  QVString function;
  int64_t submit_time = 0;     // calendar seconds at creation
  int32_t waited_seconds = 0;  // calendar seconds from creation to the start of service
  uint32_t submit_clock = 0;   // millisecond tick at creation
  int32_t waited_milliseconds = 0;

  // Who is done first, the session with the answer or a submitter that stopped waiting; each
  // side asks once. MarkAnswered (the session, once the answer is filled in, before the signal)
  // is false when the submitter has left: the answer comes to no one. MarkAbandoned (a submitter
  // that stops waiting) is false when the answer came first: the signal is then on its way.
  bool MarkAnswered() { return Settle(kAnswered); }
  bool MarkAbandoned() { return Settle(kAbandoned); }

 private:
  enum Outcome : int { kPending, kAnswered, kAbandoned };
  bool Settle(Outcome outcome) {
    int expected = kPending;
    return outcome_.compare_exchange_strong(expected, outcome);
  }
  std::atomic<int> outcome_{kPending};
};

using QVSDKDATAPtr = std::shared_ptr<QVSDKDATA>;
