// SocketService: the SOCKET request service. It listens on a TCP port, and a bounded pool of
// workers serves one framed exchange per accepted connection (socket_exchange.h), then closes
// it. A connection takes a worker only for a moment each time bytes of its request come (to
// gather them, socket_connection.h) and then once its request is whole (or refused, ended or
// late), and one client address at most its share of the workers (connection_dispatch.h);
// connections over the pool's size wait for a worker rather than being refused. What the
// arriving requests hold is bounded by the gathering budget, shared fairly among client
// addresses (gathering_budget.h); a request it has no room for is answered with SDKM290, unread.
// After a request above a megabyte the freed memory goes back to the system (memory_return.h).
//
// Threads: Start, BeginStop, CloseConnections and Stop on one controlling thread. BeginStop takes
// no further connection: the listening socket closes at once, after the connections the system
// had already accepted for it are taken. The connections the service holds stay: a request that
// comes whole on them from then on is answered SDKM285 (not processed, so not sent to the bank),
// and the exchanges being served write their answers. Nothing is waited for; Busy tells whether
// a worker still serves an exchange. CloseConnections closes the connections still waiting, and
// the workers end once they have served what they hold (Serving). Stop does all of it, tells the
// workers to stop (a worker busy in a read or write sees it at its next poll) and waits for them.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "manager/core/service/connection_acceptor.h"
#include "manager/core/service/connection_dispatch.h"
#include "manager/core/service/service_limits.h"
#include "manager/core/service/socket_exchange.h"

class ManagerPort;

class SocketService {
 public:
  SocketService(ManagerPort& port, ServiceLimits limits);
  ~SocketService();
  SocketService(const SocketService&) = delete;
  SocketService& operator=(const SocketService&) = delete;

  // Listens on the address ("0.0.0.0" for every local one) and port (0: any free port). False,
  // with the system's reason, when the port cannot be bound.
  bool Start(const std::string& address, uint16_t port, std::string& error);
  void Stop();
  void BeginStop();
  // Whether a worker serves an exchange now.
  bool Busy() const;
  // After BeginStop.
  void CloseConnections();
  // Whether a worker still runs (after CloseConnections: still serves an exchange).
  bool Serving() const;
  // After BeginStop: lets go of the workers still serving; the service then lives until they end.
  void LetGo();
  bool IsRunning() const { return running_.load(); }
  int BoundPort() const { return bound_port_.load(); }
  // Connections waiting for their request or for their address's turn; 0 when stopped.
  size_t WaitingConnections() const;
  // The bytes the gathering budget counts now (arriving requests); 0 when stopped.
  size_t GatheredBytes() const;
  // Connections the service holds, waiting or served; 0 when stopped.
  size_t OpenConnections() const;
  // What its accepting loop has done so far.
  ConnectionAcceptor::Counts AcceptorCounts() const { return acceptor_.CountsSoFar(); }

 private:
  // An accepted connection waits for its request.
  void Take(int socket);
  // Gathers what came of the connection's request; serves it once it is whole.
  void Serve(std::unique_ptr<ServiceConnection> connection);

  ManagerPort& port_;
  const ServiceLimits limits_;
  SocketExchangeLimits exchange_limits_;
  std::atomic<bool> running_{false};
  std::atomic<bool> stopping_{false};  // no further connection; requests answered SDKM285
  std::atomic<bool> halting_{false};   // the exchanges being served end at their next poll
  std::atomic<int> bound_port_{0};
  std::unique_ptr<ConnectionDispatch> dispatch_;
  // Declared after the dispatch: it ends first, handing the last connections to it.
  ConnectionAcceptor acceptor_;
};
