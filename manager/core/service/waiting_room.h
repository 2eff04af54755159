// WaitingRoom: connections that wait for bytes of their request (or for room to write, as a TLS
// handshake may), held by one thread on epoll rather than each by a worker, so that waiting
// connections cost a descriptor and what they have sent so far, not a thread. A connection leaves
// the room when its socket becomes ready (or its peer ends or fails), handed to the ready
// callback, or when its wait passes: closed, or handed over marked timed out when it is to be
// answered (ServiceConnection::ServedWhenTimedOut).
//
// A connection whose share of the gathering budget was evicted leaves the room at once (HandOver),
// to be answered and closed.
//
// Threads: Park, EvictNearest, HandOver and Count from any thread; the callback runs on the room's
// thread, never under the room's lock. Stop closes every waiting connection and joins the thread; a
// park after Stop closes the connection at once.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>

#include "manager/core/service/service_connection.h"

class WaitingRoom {
 public:
  using Clock = std::chrono::steady_clock;
  using Ready = std::function<void(std::unique_ptr<ServiceConnection>)>;

  explicit WaitingRoom(Ready ready);
  ~WaitingRoom();
  WaitingRoom(const WaitingRoom&) = delete;
  WaitingRoom& operator=(const WaitingRoom&) = delete;

  // False, with the system's reason, when epoll cannot be set up.
  bool Start(std::string& error);
  void Stop();

  // Holds the connection until its socket is ready or `wait` passes.
  void Park(std::unique_ptr<ServiceConnection> connection, std::chrono::milliseconds wait);
  // Closes the waiting connection nearest its time-out; false when none waits.
  bool EvictNearest();
  // Hands the waiting connection on `socket` to the ready callback (on the calling thread) when
  // it is `connection` and its share was evicted; false when it does not wait here.
  bool HandOver(const ServiceConnection* connection, int socket);
  size_t Count() const;

 private:
  struct Guest {
    std::unique_ptr<ServiceConnection> connection;
    Clock::time_point until;
    uint32_t generation;
  };

  void Run();
  // The wait of epoll until the nearest time-out, in milliseconds (-1: none).
  int NextWaitMs() const;
  void Wake() const;

  const Ready ready_;
  int epoll_ = -1;
  int wake_ = -1;
  std::thread thread_;
  mutable std::mutex lock_;
  bool stopping_ = true;  // until Start
  // By socket; the generation tells a socket number's reuse from the guest an event was for.
  std::map<int, Guest> guests_;
  std::set<std::pair<Clock::time_point, int>> deadlines_;
  uint32_t next_generation_ = 0;
};
