// ConnectionAcceptor: the accept loop of a request service on its listening socket. A thread
// takes each connection the system accepts for it and hands its socket to the service.
//
// Once the service has no place, the listen queue is sized to what the service holds (its
// waiting room), at least kLeastListenBacklog; the system caps it at net.core.somaxconn (4,096 by
// default), and a client whose connect finds it full waits for the system's retry of its connect
// (1 s, then 3 s, ...). Once the acceptor has emptied the queue, it is short again
// (kShortListenBacklog) until the service next has no place: while the service has places,
// connections are taken as they come, and the queue holds only what the service has not caught
// up with, so that a crowd that opens a new connection as soon as it is answered
// (partial requests the gathering budget refuses, from thousands of addresses) is slowed by the
// system's retries rather than turned over as fast as the service can answer it. With the deep
// queue there, 64 KB holders from 10,300 addresses were ended twice as often, at more than twice
// the service's processor time, and a good client's uploads beside them were refused
// (docs/request_service_room.md).
// A connection is taken only while the service has a place for it (Admission::has_place:
// ConnectionDispatch::HasPlace), so that a crowd larger than the room waits in the queue, its
// requests' bytes kept by the system, rather than closing the room's clients in their turn before
// their requests came; once the queue is three quarters full, connections are taken whatever the
// room holds, so that connects do not wait (the room then makes way as its order says).
//
// At the end (Stop) the loop ends, every connection that the system had already accepted for the
// socket is taken too, and only then does the listening socket close: the system resets what a
// closed listening socket still held, and a client whose connect had succeeded, its request sent,
// could not tell that reset from a failure after its request reached the bank. Those taken at the
// end are the service's to answer; a client that connects after the close is refused by the
// system.
//
// Threads: Start and Stop on one controlling thread; `take` and `has_place` run on the loop's
// thread, and at the end on Stop's.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <string>
#include <thread>

// What a service holds, for its acceptor.
struct ConnectionAdmission {
  // The connections it holds at once: the listen queue is asked for as many.
  size_t room = 0;
  // Whether it has a place for one more now; without it, every connection is taken at once.
  std::function<bool()> has_place;
};

class ConnectionAcceptor {
 public:
  // Given an accepted connection's socket (close-on-exec), which it owns from then on.
  using Take = std::function<void(int socket)>;
  // The least listen queue asked of the system, whatever the room.
  static constexpr size_t kLeastListenBacklog = 4'096;
  // The listen queue while the service has a place for a new connection.
  static constexpr size_t kShortListenBacklog = 1'024;
  using Admission = ConnectionAdmission;

  ConnectionAcceptor() = default;
  ~ConnectionAcceptor();
  ConnectionAcceptor(const ConnectionAcceptor&) = delete;
  ConnectionAcceptor& operator=(const ConnectionAcceptor&) = delete;

  // Owns the bound socket from here on (closed on failure too): listens on it with a queue sized
  // to the admission's room, and starts the loop. False with the system's reason when it cannot
  // listen.
  bool Start(int listener, Take take, std::string& error, Admission admission = {});
  // Ends the loop, takes what the system had accepted, closes the listening socket.
  void Stop();
  // The listen queue the system granted (after the cap of net.core.somaxconn); 0 when unknown.
  size_t ListenQueue() const;

 private:
  void Run();
  // Takes the connections the system has accepted for the listening socket, without waiting;
  // with `all`, whether or not the service has a place for them.
  void TakeAccepted(bool all);
  // Whether the next connection is to be taken now; deepens the queue when there is no place.
  bool Admits();
  // Asks the system for the deep queue or the short one, when it changes.
  void DeepenQueue(bool deep);

  int listener_ = -1;
  Take take_;
  Admission admission_;
  size_t deep_backlog_ = kLeastListenBacklog;
  bool deep_ = true;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};
