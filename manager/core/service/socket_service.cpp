/*
 * Runs a TCP listener whose accepted sockets are parked in a dispatch until bytes come, then
 * gathered and served by its workers. The acceptor hands each socket to Take, which parks it; the
 * dispatch calls Serve, which parks the connection again until its request is whole, refused or
 * late. The atomic flags carry the stop state from the controlling thread to the workers. Stopping
 * goes from the acceptor to the dispatch, because the acceptor's callbacks use the dispatch.
 */
#include "manager/core/service/socket_service.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "manager/core/port/manager_port.h"
#include "manager/core/service/memory_return.h"
#include "manager/core/service/socket_connection.h"

SocketService::SocketService(ManagerPort& port, ServiceLimits limits)
    : port_(port), limits_(limits) {
  exchange_limits_.data_wait = limits.write_timeout;
  exchange_limits_.request_time = limits.request_read_timeout;
  exchange_limits_.request_min_rate = limits.request_min_rate;
}

SocketService::~SocketService() { Stop(); }

bool SocketService::Start(const std::string& address, uint16_t port, std::string& error) {
  Stop();
  TuneAllocator();
  sockaddr_in bind_address{};
  bind_address.sin_family = AF_INET;
  bind_address.sin_port = htons(port);
  if (inet_pton(AF_INET, address.c_str(), &bind_address.sin_addr) != 1) {
    error = "not an address: " + address;
    return false;
  }
  const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const int yes = 1;
  setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  if (listener < 0 ||
      bind(listener, reinterpret_cast<sockaddr*>(&bind_address), sizeof bind_address) != 0) {
    error =
        "cannot listen on " + address + ":" + std::to_string(port) + ": " + std::strerror(errno);
    // Closed only after the error text is built, since close may overwrite errno.
    if (listener >= 0) close(listener);
    return false;
  }
  sockaddr_in bound{};
  socklen_t length = sizeof bound;
  // With port 0 the system picks the port, so the real number is read back from the socket.
  getsockname(listener, reinterpret_cast<sockaddr*>(&bound), &length);
  // Cleared before any worker or the acceptor runs; after an earlier Stop both flags are still
  // true.
  stopping_.store(false);
  halting_.store(false);
  dispatch_ = std::make_unique<ConnectionDispatch>(
      limits_,
      [this](std::unique_ptr<ServiceConnection> connection) { Serve(std::move(connection)); });
  dispatch_->SetAddressCheck(
      [this](const std::string& client) { return port_.ClientAllowed(client); });
  if (!dispatch_->Start(error)) {
    dispatch_.reset();
    close(listener);
    return false;
  }
  // The acceptor's callbacks hold this reference, so the acceptor must have stopped before
  // dispatch_ is reset.
  ConnectionDispatch& dispatch = *dispatch_;
  if (!acceptor_.Start(listener, [this](int socket) { Take(socket); }, error,
                       {dispatch.Holding(), [&dispatch] { return dispatch.HasPlace(); },
                        [&dispatch](int socket) { return dispatch.AllowsClientOf(socket); }})) {
    dispatch_.reset();
    error = "cannot listen on " + address + ":" + std::to_string(port) + ": " + error;
    return false;
  }
  // Stored before running_, so a thread that sees the service running also sees its port.
  bound_port_.store(ntohs(bound.sin_port));
  running_.store(true);
  return true;
}

void SocketService::BeginStop() {
  if (!running_.load()) {
    return;
  }
  // Set before the acceptor stops, so the last connections it hands over are already served as
  // stopping.
  stopping_.store(true);
  // A client whose connection the system accepted before the close gets its answer too; one
  // that comes later is refused by the system.
  acceptor_.Stop();
}

// running_ is tested first because dispatch_ is null before a successful Start and after Stop.
bool SocketService::Busy() const { return running_.load() && dispatch_->Busy(); }

void SocketService::CloseConnections() {
  if (running_.load()) dispatch_->BeginStop();
}

bool SocketService::Serving() const { return running_.load() && dispatch_->Serving(); }

void SocketService::LetGo() {
  if (running_.load()) dispatch_->LetGo();
}

void SocketService::Stop() {
  if (!running_.load()) {
    return;
  }
  // Raised before the waiting starts, so that exchanges in progress can end early. running_ is
  // cleared last, because BeginStop does nothing without it.
  halting_.store(true);
  BeginStop();
  dispatch_->Stop();
  dispatch_.reset();
  bound_port_.store(0);
  running_.store(false);
}

size_t SocketService::WaitingConnections() const {
  return running_.load() ? dispatch_->WaitingCount() : 0;
}

size_t SocketService::GatheredBytes() const {
  return running_.load() ? dispatch_->Budget().Held() : 0;
}

size_t SocketService::OpenConnections() const {
  return running_.load() ? dispatch_->Budget().Members() : 0;
}

void SocketService::Take(int socket) {
  // Until its request has come the connection waits without a worker.
  auto waiting = std::make_unique<SocketConnection>(socket, exchange_limits_, dispatch_->Budget());
  // Read before the call: arguments are evaluated in no fixed order, and the pointer could already
  // be moved from.
  const std::chrono::milliseconds wait = waiting->TimeLeft();
  dispatch_->Park(std::move(waiting), wait);
}

void SocketService::Serve(std::unique_ptr<ServiceConnection> connection) {
  // The cast holds because Take parks nothing but SocketConnection objects.
  auto& waiting = static_cast<SocketConnection&>(*connection);
  if (waiting.Lingering()) {
    // The reference stays good although the pointer is moved, as the object itself stays put. When
    // Linger returns false, the connection is destroyed on return.
    if (waiting.Linger()) dispatch_->Park(std::move(connection), waiting.TimeLeft());
    return;
  }
  // A connection whose wait passed gets its answer at once.
  const SocketGathering gathering =
      waiting.TimedOut() ? SocketGathering::kTimedOut : waiting.Gather();
  if (gathering == SocketGathering::kWaiting) {
    // Also while the service stops: the request, once whole, is answered.
    dispatch_->Park(std::move(connection), waiting.TimeLeft());
    return;
  }
  // Kept now for the last line: once the connection is parked or reset, its frame may no longer be
  // touched here.
  const size_t request_bytes = waiting.Frame().Size();
  const bool rest_unread = SocketConnection::RestUnread(gathering, waiting.Frame());
  ServeSocketExchange(waiting.Socket(), port_, exchange_limits_, halting_, waiting.Frame(),
                      gathering, stopping_);
  // Closing a TCP socket with unread input can reset the connection and lose the answer before the
  // client reads it. A halting service does not wait for that.
  if (rest_unread && !halting_.load()) {
    // The rest of the request is dropped while the answer reaches the client.
    waiting.StartLingering();
    dispatch_->Park(std::move(connection), waiting.TimeLeft());
  } else {
    shutdown(waiting.Socket(), SHUT_RDWR);
    // Destroyed first, so that what the connection held is already freed when memory is given
    // back.
    connection.reset();
  }
  ReturnMemoryAfterRequest(request_bytes);
}
