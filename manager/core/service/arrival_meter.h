// ArrivalMeter: how fast a connection's bytes come. It keeps when the connection began to wait
// for its request (accepted, or its last answer sent) and the bytes of what is on its way now (a
// request, or a TLS handshake) with the time their first byte came. From these the waiting room
// weighs what the connection costs it when one must give way (room_eviction_order.h): a request
// sent at once or an upload has a high rate, a request sent a byte a second a low one.
//
// Threads: counted by the worker that holds the connection, read while no worker holds it.
#pragma once

#include <chrono>
#include <cstddef>

class ArrivalMeter {
 public:
  using Clock = std::chrono::steady_clock;

  ArrivalMeter() : waiting_since_(Clock::now()) {}

  // `count` bytes of what is on its way came.
  void Count(size_t count) {
    if (count == 0) return;
    if (bytes_ == 0) first_byte_ = Clock::now();
    bytes_ += count;
  }
  // What was on its way is done with (a handshake ended, a refused request's rest is dropped):
  // the next bytes start anew. The connection still waits as long as it did.
  void StartOver() { bytes_ = 0; }
  // The connection waits for its next request from now on.
  void AwaitNext() {
    StartOver();
    waiting_since_ = Clock::now();
  }

  size_t Bytes() const { return bytes_; }
  // Meaningful once Bytes() is above 0.
  Clock::time_point FirstByte() const { return first_byte_; }
  Clock::time_point WaitingSince() const { return waiting_since_; }

 private:
  size_t bytes_ = 0;
  Clock::time_point first_byte_;
  Clock::time_point waiting_since_;
};
