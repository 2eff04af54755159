// QVSDKDATA: one request in flight between the thread that received it and the user's session
// thread. The submitter creates it, pushes it into the session's queue, waits on its response
// event and frees it after the answer; between the push and the signal the session (or the queue,
// when it closes) fills in the answer and signals the event exactly once, and touches the record
// no more after that.
#pragma once

#include <cstdint>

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
};
