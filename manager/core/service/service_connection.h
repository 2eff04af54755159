// ServiceConnection: one accepted connection of a request service as the connection dispatch
// holds it between its turns on a worker. The derived object owns its socket and closes it when
// it is destroyed; the connection's share of the gathering budget (gathering_budget.h), taken
// with its client's address, goes with it, after the rest of it is freed. Its arrival meter
// (arrival_meter.h) tells how much it has been sending lately.
#pragma once

#include <cstddef>
#include <string>

#include "manager/core/service/arrival_meter.h"
#include "manager/core/service/gathering_budget.h"

class ServiceConnection {
 public:
  // What a waiting connection has sent since it last waited for a request, which decides who
  // gives way when the waiting room is full (room_eviction_order.h).
  enum class Sent {
    kNothing,    // not a byte: new, or kept alive between requests
    kNoRequest,  // bytes that are no request to answer: a TLS handshake, or the rest of a
                 // refused request being dropped
    kRequest,    // part of a request
  };

  // What the waiting room weighs of a connection that comes to wait (room_eviction_order.h).
  struct Progress {
    Sent sent = Sent::kNothing;
    // The arrival meter's fading score of what is on its way (the request, or the TLS
    // handshake), as of its last byte; 0 when nothing is.
    double score = 0;
    ArrivalMeter::Clock::time_point last_byte;
    // Up to when its bytes have paid at the least rate, ahead of its last byte by what its score
    // allows (arrival_meter.h).
    ArrivalMeter::Clock::time_point paid;
    // When it last became the client's turn to send: accepted, its last answer sent, the
    // server's part of the handshake sent, or the handshake ended.
    ArrivalMeter::Clock::time_point turn;
  };

  // least_rate: the bytes a second that keep a connection's place (ServiceRequestMinRate).
  ServiceConnection(GatheringBudget& budget, int socket,
                    size_t least_rate = ArrivalMeter::kLeastRate);
  virtual ~ServiceConnection() = default;
  ServiceConnection(const ServiceConnection&) = delete;
  ServiceConnection& operator=(const ServiceConnection&) = delete;

  virtual int Socket() const = 0;
  // Whether the connection waits for room to write (a TLS handshake's answer the client has not
  // taken yet) rather than for bytes to read.
  virtual bool WaitsToWrite() const { return false; }
  // Whether a connection whose wait passes before its request is whole is still served, to be
  // answered, rather than closed (the socket service answers it with its error packet).
  virtual bool ServedWhenTimedOut() const { return false; }
  // Its share of the gathering budget was evicted, so its request is refused unread: what it
  // gathered, which the budget no longer counts, is freed at once, not when a worker comes to
  // answer it. Called while no worker holds the connection.
  virtual void DropGathered() {}
  // Asked while no worker holds the connection.
  virtual Sent SentSoFar() const = 0;
  // Whether it only drops what its client still sends after its answer, so that the answer is
  // not cut off by a reset; asked while no worker holds the connection.
  virtual bool Lingering() const { return false; }
  // Whether, its client having ended with no byte of its turn come, it is closed with nothing to
  // answer (rather than answered, as the socket service answers a client that ended, SDKM008);
  // asked while no worker holds the connection.
  virtual bool ClosedWhenEndedSilent() const { return false; }
  // What it has been sending lately; asked while no worker holds the connection.
  Progress ProgressSoFar() const {
    return {SentSoFar(), meter_.Score(), meter_.LastByte(), meter_.Paid(), meter_.Turn()};
  }
  // Counts the bytes as they come (the worker that holds the connection).
  ArrivalMeter& Meter() { return meter_; }

  // Set when the connection is handed over because its wait passed.
  void MarkTimedOut() { timed_out_ = true; }
  bool TimedOut() const { return timed_out_; }

  // The address the client is counted by ("127.0.0.1"; an IPv6 client's /64), looked up once.
  const std::string& Address() const { return share_.Address(); }
  GatheringBudget::Share& Share() { return share_; }
  const GatheringBudget::Share& Share() const { return share_; }

 private:
  GatheringBudget::Share share_;
  ArrivalMeter meter_;
  bool timed_out_ = false;
};
