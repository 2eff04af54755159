// RequestReadTime: how long a request may take to come whole. It has its read time from its
// first byte (ServiceRequestReadTimeoutMs), and beyond it only while its bytes keep coming at its
// least rate (ServiceRequestMinRate) over a recent window: each byte pays for 1 / rate seconds
// (byte_pace.h), a request may bank at most a window ahead of now and falls at most a window
// behind, so that an upload on a slow line that keeps the rate is never cut off, while one that
// sent much once and then stalls is cut at its read time (what it sent long ago earns nothing
// now), and one that trickles slower than the rate too. The window is kRateWindow, or the read
// time when that is shorter.
//
// Threads: one request's, on the worker that holds its connection.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>

#include "manager/core/service/byte_pace.h"

class RequestReadTime {
 public:
  using Clock = std::chrono::steady_clock;

  // How far a request may bank ahead of its least rate, or fall behind it, and still earn time.
  static constexpr std::chrono::milliseconds kRateWindow{5'000};

  RequestReadTime(std::chrono::milliseconds read_timeout, size_t min_rate)
      : read_timeout_(read_timeout),
        window_(std::min(read_timeout, kRateWindow)),
        pace_(min_rate, window_) {}

  // The request's first byte came at `now`: its read time starts.
  void Start(Clock::time_point now) {
    read_until_ = now + read_timeout_;
    pace_.Start(now);
  }
  // `count` bytes of it came at `now`.
  void Count(size_t count, Clock::time_point now) { pace_.Count(count, now, window_); }
  // When it must be whole, by what came so far.
  Clock::time_point Until() const { return std::max(read_until_, pace_.Paid()); }

 private:
  std::chrono::milliseconds read_timeout_;
  std::chrono::milliseconds window_;
  BytePace pace_;
  Clock::time_point read_until_;
};
