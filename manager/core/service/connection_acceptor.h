// ConnectionAcceptor: the accept loop of a request service on its listening socket. A thread
// takes each connection the system accepts for it and hands its socket to the service.
//
// At the end (Stop) the loop ends, every connection that the system had already accepted for the
// socket is taken too, and only then does the listening socket close: the system resets what a
// closed listening socket still held, and a client whose connect had succeeded, its request sent,
// could not tell that reset from a failure after its request reached the bank. Those taken at the
// end are the service's to answer; a client that connects after the close is refused by the
// system.
//
// Threads: Start and Stop on one controlling thread; `take` runs on the loop's thread, and at
// the end on Stop's.
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <thread>

class ConnectionAcceptor {
 public:
  // Given an accepted connection's socket (close-on-exec), which it owns from then on.
  using Take = std::function<void(int socket)>;

  ConnectionAcceptor() = default;
  ~ConnectionAcceptor();
  ConnectionAcceptor(const ConnectionAcceptor&) = delete;
  ConnectionAcceptor& operator=(const ConnectionAcceptor&) = delete;

  // Owns the bound socket from here on (closed on failure too): listens on it with a backlog
  // wide enough for clients that arrive together, and starts the loop. False with the system's
  // reason when it cannot listen.
  bool Start(int listener, Take take, std::string& error);
  // Ends the loop, takes what the system had accepted, closes the listening socket.
  void Stop();

 private:
  void Run();
  // Takes the connections the system has accepted for the listening socket, without waiting.
  void TakeAccepted();

  int listener_ = -1;
  Take take_;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};
