// HttpService: the HTTP, HTTPS and HTTPWEB request service. Every request (GET, POST or HEAD, on
// any path) becomes one request text (http_request_text.h), goes to the manager's request
// processing and is answered with status 200 and the response packet as the body.
//
// Bounds:
// - a connection holds a worker only once its whole request has come (connection_stream.h):
//   connections that have sent nothing yet, new or kept alive between requests, and those whose
//   request (or TLS handshake) is still arriving wait without one, and one client address takes
//   at most its share of the workers (connection_dispatch.h);
// - what the arriving requests and TLS handshakes hold is bounded by the gathering budget, shared
//   fairly among client addresses, the addresses the allow-list refuses confined to a small part
//   of it (gathering_budget.h): a request it has no room for is answered unread with the
//   manager's error packet (SDKM290; SDKM035 for a refused address) and its connection closed; a
//   new handshake ends the oldest unfinished one, and a handshake has handshake_timeout from its
//   first byte;
// - a client gets request_read_timeout from its first byte to send a whole request, so a slow
//   sender is dropped;
// - after a request above a megabyte the freed memory goes back to the system
//   (memory_return.h);
// - the header is bounded in bytes and lines, the body to 10,485,760 bytes (chunked ones too),
//   and a body is never inflated: a Content-Encoding other than identity is refused from the
//   header (http_request_refusal.h). Each refusal, and an exception on the way, is answered with
//   the manager's error packet (status 200, like every answer); after a refusal the connection
//   is closed.
//
// Threads: Start, BeginStop, CloseConnections and Stop on one controlling thread; requests on the
// workers.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "manager/core/service/connection_acceptor.h"
#include "manager/core/service/service_limits.h"
#include "manager/core/service/tls_context.h"

class ManagerPort;
class ServiceServer;

class HttpService {
 public:
  HttpService(ManagerPort& port, ServiceLimits limits);
  ~HttpService();
  HttpService(const HttpService&) = delete;
  HttpService& operator=(const HttpService&) = delete;

  // Listens on the address and port (0: any free port) for the service type; a TLS context is
  // given for "HTTPS". False, with the reason, when the port cannot be bound.
  bool Start(const std::string& service_type, const std::string& address, uint16_t port,
             TlsContext tls, std::string& error);
  void Stop();
  // Takes no further connection: the listening socket closes, once the connections the system
  // had accepted for it are taken (their clients' connects succeeded: they are answered, not
  // reset). The connections the service holds stay: a request that comes on them from then on is
  // answered SDKM285 (not processed, so not sent to the bank) and its connection closed, and the
  // requests being served go on to their answers. Nothing is waited for.
  void BeginStop();
  // Whether a worker serves a request now, or bytes have come that a worker is yet to take.
  bool Busy() const;
  // After BeginStop: closes the connections still waiting; the workers end once they have served
  // what they hold. Stop then joins them.
  void CloseConnections();
  // Whether a worker still runs (after CloseConnections: still serves a request).
  bool Serving() const;
  // After BeginStop: lets go of the workers still serving; the service then lives until they end.
  void LetGo();
  bool IsRunning() const { return running_.load(); }
  // The port listened on (the chosen one when 0 was asked); 0 when stopped.
  int BoundPort() const { return bound_port_.load(); }
  // Connections waiting for a request or for their address's turn; 0 when stopped.
  size_t WaitingConnections() const;
  // The bytes the gathering budget counts now (arriving requests, handshakes); 0 when stopped.
  size_t GatheredBytes() const;
  // Connections the service holds, waiting or served; 0 when stopped.
  size_t OpenConnections() const;
  // What its accepting loop has done so far (empty when stopped).
  ConnectionAcceptor::Counts AcceptorCounts() const;

 private:
  ManagerPort& port_;
  const ServiceLimits limits_;
  std::unique_ptr<ServiceServer> server_;
  std::atomic<bool> running_{false};
  std::atomic<int> bound_port_{0};
};
