// ArrivalMeter: how much a connection has been sending lately, and what its bytes have paid for.
// It keeps:
// - a score of the bytes of what is on its way now (a request, or a TLS handshake) that fades
//   with silence: each byte adds one, and the score falls by e every kDecay the connection sends
//   nothing, so that a burst long ago weighs little and a steady stream keeps about its rate times
//   kDecay;
// - the pace of what is on its way (byte_pace.h): each byte pays for 1 / rate seconds (the
//   request's least rate, ServiceRequestMinRate) from when the client's turn began (or kSlack
//   before its first byte, when that is later), so that a stream that keeps that rate is paid up
//   to about now, while a drip of single bytes falls kSlack behind its last byte: a byte buys its
//   share of the rate, not a renewed wait, and the first byte of a flight or a request buys no
//   more than the others (a connection silent in its turn that sends one byte just before its
//   worth runs out gains 0.12 ms, not a second). What it pays for ahead of now is bounded by the
//   fading score (Bonus): a burst buys a moment, not a place;
// - when it last became the client's turn to send: accepted, its last answer sent, the server's
//   part of the handshake sent, or the handshake ended.
// From these the waiting room weighs what the connection costs it when one must give way
// (room_eviction_order.h).
//
// Threads: counted by the worker that holds the connection, read while no worker holds it.
#pragma once

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>

#include "manager/core/service/byte_pace.h"

class ArrivalMeter {
 public:
  using Clock = std::chrono::steady_clock;

  // How fast the score fades: by e every kDecay of silence.
  static constexpr std::chrono::milliseconds kDecay{100};
  // How far behind its last byte a stream that keeps less than the least rate falls: the same as
  // the room's grace for a client in its turn, so that a drip stands no higher than a client
  // whose turn began as its last byte came.
  static constexpr std::chrono::milliseconds kSlack{1'000};
  // The score below which bytes pay for nothing ahead of now: a request's head. A burst of 24 KB
  // then pays for kDecay * ln(23), 0.31 s, ahead of its last byte; an upload at 200 KB/s (a
  // score of about 20 KB) 0.30 s, at 1 MB/s 0.46 s.
  static constexpr double kFloorScore = 1024;
  // The least rate when none is given: ServiceRequestMinRate's default.
  static constexpr size_t kLeastRate = 8'192;

  explicit ArrivalMeter(Clock::time_point accepted = Clock::now(), size_t least_rate = kLeastRate)
      : turn_(accepted), pace_(least_rate, kSlack) {}

  // `count` bytes of what is on its way came at `now`.
  void Count(size_t count, Clock::time_point now = Clock::now()) {
    if (count == 0) return;
    // What comes now is paid from the client's turn: its wait so far is not bought again.
    if (score_ == 0) pace_.Start(turn_);
    score_ = ScoreAt(now) + static_cast<double>(count);
    pace_.Count(count, now, Bonus(score_));
    last_byte_ = now;
  }
  // It is the client's turn to send from `now` on (the server spoke, or the handshake ended).
  void ClientsTurn(Clock::time_point now = Clock::now()) { turn_ = now; }
  // What was on its way is done with (a handshake ended, a refused request's rest is dropped):
  // the next bytes start anew.
  void StartOver() { score_ = 0; }
  // The connection waits for its next request from `now` on (its answer was sent).
  void AwaitNext(Clock::time_point now = Clock::now()) {
    StartOver();
    ClientsTurn(now);
  }

  // The score as its last byte came; 0 when nothing is on its way.
  double Score() const { return score_; }
  // Meaningful once Score() is above 0.
  Clock::time_point LastByte() const { return last_byte_; }
  // Up to when what is on its way has paid; meaningful once Score() is above 0.
  Clock::time_point Paid() const { return pace_.Paid(); }
  Clock::time_point Turn() const { return turn_; }

  // What a score pays for ahead of the last byte: the time it takes to fade to the floor.
  static Clock::duration Bonus(double score) {
    if (score <= kFloorScore) return Clock::duration::zero();
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kDecay) *
                                                       std::log(score / kFloorScore));
  }

 private:
  double ScoreAt(Clock::time_point now) const {
    if (score_ == 0) return 0;
    const std::chrono::duration<double> silent = now - last_byte_;
    const std::chrono::duration<double> decay = kDecay;
    return score_ * std::exp(-std::max(0.0, silent.count()) / decay.count());
  }

  double score_ = 0;
  Clock::time_point last_byte_;
  Clock::time_point turn_;
  BytePace pace_;
};
