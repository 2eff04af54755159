// ArrivalMeter: how much a connection has been sending lately. It keeps a score of the bytes of
// what is on its way now (a request, or a TLS handshake) that fades with silence: each byte adds
// one, and the score halves every kDecay * ln 2 the connection sends nothing, so that a burst
// long ago weighs little and a steady stream keeps about its rate times kDecay. It keeps too when
// it last became the client's turn to send: accepted, its last answer sent, the server's part of
// the handshake sent, or the handshake ended. From these the waiting room weighs what the
// connection costs it when one must give way (room_eviction_order.h).
//
// Threads: counted by the worker that holds the connection, read while no worker holds it.
#pragma once

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>

class ArrivalMeter {
 public:
  using Clock = std::chrono::steady_clock;

  // How fast the score fades: by e every kDecay of silence.
  static constexpr std::chrono::milliseconds kDecay{100};

  explicit ArrivalMeter(Clock::time_point accepted = Clock::now()) : turn_(accepted) {}

  // `count` bytes of what is on its way came at `now`.
  void Count(size_t count, Clock::time_point now = Clock::now()) {
    if (count == 0) return;
    score_ = ScoreAt(now) + static_cast<double>(count);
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
  Clock::time_point Turn() const { return turn_; }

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
};
