// BytePace: how far a stream of bytes has paid for its time at a least rate. Each byte buys
// 1 / rate seconds from the moment its stream began; a stream that falls behind owes at most
// `slack` (bytes sent long ago do not pay for now: a stream that keeps to the rate over the last
// `slack` is paid up to about now, one that stalls or trickles slower falls `slack` behind its
// last byte and stays there), and it banks at most what each count allows beyond now.
//
// The waiting room weighs a connection's place by it (arrival_meter.h), and a request earns its
// read time by it (service_limits.h): in both, a byte is worth its share of the least rate, not
// a renewal of the whole wait.
//
// Threads: none of its own; one connection's, counted by the worker that holds it.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>

class BytePace {
 public:
  using Clock = std::chrono::steady_clock;

  BytePace(size_t rate, Clock::duration slack) : rate_(rate), slack_(slack) {}

  // A stream begins: paid up to `from` (its start, or when its sender's turn began).
  void Start(Clock::time_point from) { paid_ = from; }
  // `count` bytes came at `now`; what they pay for reaches at most `ahead` beyond now (never
  // less than what was paid already).
  void Count(size_t count, Clock::time_point now, Clock::duration ahead = Clock::duration::zero()) {
    // A rate of 0: bytes buy nothing.
    const double seconds =
        rate_ == 0 ? 0.0 : static_cast<double>(count) / static_cast<double>(rate_);
    const auto bought =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    const Clock::time_point earned = std::max(paid_, now - slack_) + bought;
    paid_ = std::max(paid_, std::min(earned, now + ahead));
  }
  // Up to when the bytes so far have paid (the start, before any).
  Clock::time_point Paid() const { return paid_; }

 private:
  size_t rate_;
  Clock::duration slack_;
  Clock::time_point paid_;
};
