// WaitingRoom: connections that wait for bytes of their request (or for room to write, as a TLS
// handshake may), held by one thread on epoll rather than each by a worker, so that waiting
// connections cost a descriptor and what they have sent so far, not a thread. A connection leaves
// the room when its socket becomes ready (or its peer ends or fails), handed to the ready
// callback, or when its wait passes: closed, or handed over marked timed out when it is to be
// answered (ServiceConnection::ServedWhenTimedOut).
//
// A connection whose share of the gathering budget was evicted leaves the room at once (HandOver),
// to be answered and closed. One whose client ended with nothing of its turn sent, that has
// nothing to be answered (ServiceConnection::ClosedWhenEndedSilent), is closed by the room's
// thread at once, so that a closed kept-alive connection holds no place until a worker is free.
//
// The room holds as many connections as its caller gives it room for: past that, one gives way,
// chosen by RoomEvictionOrder (room_eviction_order.h): the one whose loss costs least, by what it
// has been sending lately, shared among the connections its address holds.
//
// A connection from an address the allow-list refuses, once it has sent bytes (and unless it
// lingers after its answer), has its socket watched only kRefusedReadPause after it was parked: it
// gives way before any allowed connection whatever it sends, so reading its drips as they come
// would only spend on it the time of the allowed clients; its bytes are read (and its request
// answered) a moment later, all at once.
//
// Threads: Park, HandOver, Count and Stirring from any thread; the callback runs on the room's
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

#include "manager/core/service/room_eviction_order.h"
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

  // Holds the connection until its socket is ready or `wait` passes. When the room then holds
  // more than `room` connections, the one that gives way (it may be this one) leaves it and is
  // returned, for the caller to answer or close.
  std::unique_ptr<ServiceConnection> Park(std::unique_ptr<ServiceConnection> connection,
                                          std::chrono::milliseconds wait, size_t room);
  // Hands the waiting connection on `socket` to the ready callback (on the calling thread) when
  // it is `connection` and its share was evicted; false when it does not wait here.
  bool HandOver(const ServiceConnection* connection, int socket);
  size_t Count() const;
  // Whether the connection that would give way makes way for a newcomer
  // (RoomEvictionOrder::NextMakesWay).
  bool NextMakesWay() const;
  // Whether a waiting connection's socket is ready, or one is being handed to the callback.
  bool Stirring() const;
  // How many connections have been handed to the callback so far, counted once each handover
  // ended: a look elsewhere that raced a handover (the connection in neither place) is told by
  // this count changing across it.
  uint64_t HandoversEnded() const;

 private:
  struct Guest {
    std::unique_ptr<ServiceConnection> connection;
    Clock::time_point until;
    uint32_t generation;
    // When its socket is watched from (a refused connection's pause); the epoch once watched.
    Clock::time_point watch_from;
    uint32_t events;
  };

  void Run();
  // Under lock_: the guest leaves the room (epoll, its time-out, its place in the order); returns
  // its connection.
  std::unique_ptr<ServiceConnection> LeaveLocked(std::map<int, Guest>::iterator guest);
  // Under lock_: the paused guests whose moment has come are watched from now on.
  void WatchPausedLocked(Clock::time_point now);
  // The wait of epoll until the nearest time-out or end of a pause, in milliseconds (-1: none).
  int NextWaitMs() const;
  void Wake() const;
  // The callback has taken `count` connections that left the room (counted in handing_).
  void EndHandover(size_t count);

  const Ready ready_;
  int epoll_ = -1;
  int wake_ = -1;
  std::thread thread_;
  mutable std::mutex lock_;
  bool stopping_ = true;  // until Start
  // By socket; the generation tells a socket number's reuse from the guest an event was for.
  std::map<int, Guest> guests_;
  std::set<std::pair<Clock::time_point, int>> deadlines_;
  // The guests whose sockets are watched from a later moment, by that moment.
  std::set<std::pair<Clock::time_point, int>> pauses_;
  RoomEvictionOrder order_;
  uint32_t next_generation_ = 0;
  size_t handing_ = 0;  // connections taken out for the callback, not yet handed over
  uint64_t handovers_ended_ = 0;
};
