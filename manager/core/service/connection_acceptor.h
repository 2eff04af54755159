// ConnectionAcceptor: the accept loop of a request service on its listening socket. A thread
// takes each connection the system accepts for it and hands its socket to the service.
//
// The listen queue is asked for as deep as the system allows, from the start (the system caps it
// at net.core.somaxconn, 4,096 by default since Linux 5.4). The loop empties it as fast as
// connections come, whatever the service decides about them: a connection waits for its place in
// the service in the acceptor's holding area, not in the listen queue. A full listen queue is
// what costs a client its connect: the system then drops the client's connect (it retries 1 s
// later, then 3 s, ...) or, answering with a syncookie, drops the connection it made and resets
// the client at its next write; neither happens while the loop keeps the queue empty.
//
// A connection is handed to the service only while the service has a place for it
// (Admission::has_place: ConnectionDispatch::HasPlace), so that a crowd larger than the room
// waits, its requests' bytes kept by the system, rather than closing the room's clients in their
// turn before their requests came. Connections of clients the allow-list lets in
// (Admission::allowed) leave the holding area before those of refused addresses, each in the
// order they came, so that a refused crowd in the holding area keeps no allowed client waiting
// behind it. The holding area holds at most Admission::holding connections (each a descriptor);
// once it is full, its oldest refused connection (else its oldest) is handed over whatever the
// room holds, and the room makes way as its order says (a refused one first).
//
// At the end (Stop) the loop ends, the held connections and every connection that the system had
// already accepted for the socket are handed over too, and only then does the listening socket
// close: the system resets what a closed listening socket still held, and a client whose connect
// had succeeded, its request sent, could not tell that reset from a failure after its request
// reached the bank. Those handed over at the end are the service's to answer; a client that
// connects after the close is refused by the system.
//
// Threads: Start and Stop on one controlling thread; `take`, `has_place` and `allowed` run on the
// loop's thread, and at the end on Stop's. The counts may be read from any thread.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <thread>

// What a service holds, for its acceptor.
struct ConnectionAdmission {
  // Connections that may wait accepted for a place (each holds a descriptor).
  size_t holding = 4'096;
  // Whether it has a place for one more now; without it, every connection is handed at once.
  std::function<bool()> has_place;
  // Whether the connection's client is one the allow-list lets in; without it, all are.
  std::function<bool(int socket)> allowed;
};

class ConnectionAcceptor {
 public:
  // Given an accepted connection's socket (close-on-exec), which it owns from then on.
  using Take = std::function<void(int socket)>;
  using Admission = ConnectionAdmission;

  // What the loop has done so far, for monitoring and the tests.
  struct Counts {
    // Counted once the connection is held, or handed over, and any held one it made leave is.
    uint64_t accepted = 0;
    // Handed over because the holding area was full, whatever the service holds.
    uint64_t handed_when_full = 0;
    // The most connections held at once.
    size_t most_held = 0;
  };

  ConnectionAcceptor() = default;
  ~ConnectionAcceptor();
  ConnectionAcceptor(const ConnectionAcceptor&) = delete;
  ConnectionAcceptor& operator=(const ConnectionAcceptor&) = delete;

  // Owns the bound socket from here on (closed on failure too): listens on it with the deepest
  // queue the system allows, and starts the loop. False with the system's reason when it cannot
  // listen.
  bool Start(int listener, Take take, std::string& error, Admission admission = {});
  // Ends the loop, hands over what it holds and what the system had accepted, closes the
  // listening socket.
  void Stop();
  // The listen queue the system granted (after the cap of net.core.somaxconn); 0 when unknown.
  size_t ListenQueue() const;
  Counts CountsSoFar() const;

 private:
  void Run();
  // Accepts what the system holds for the listening socket, without waiting, into the holding
  // area; a full area first hands its oldest over.
  void AcceptWaiting();
  // Hands the held connections over, allowed clients' first, each the oldest first, while the
  // service has a place for them (all of them with `all`).
  void HandHeld(bool all);
  // Hands over the next held connection: `refused_first` when the holding area is full.
  void HandNext(bool refused_first);
  // Sorts the held connections not sorted yet into the allowed and refused lines, oldest first,
  // until one goes into the line wanted (the allow-list is asked when a connection is to leave,
  // not while the listen queue is emptied).
  void SortUntil(bool allowed);
  size_t Held() const {
    return held_unsorted_.size() + held_allowed_.size() + held_refused_.size();
  }

  int listener_ = -1;
  Take take_;
  Admission admission_;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
  // On the loop's thread (Stop's once it has ended): the held connections not sorted yet (all
  // newer than the sorted ones), and those of allowed clients and of refused addresses.
  std::deque<int> held_unsorted_;
  std::deque<int> held_allowed_;
  std::deque<int> held_refused_;
  std::atomic<uint64_t> accepted_{0};
  std::atomic<uint64_t> handed_when_full_{0};
  std::atomic<size_t> most_held_{0};
};
