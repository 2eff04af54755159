#include "manager/core/service/http_service.h"

#include <httplib.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>
#include <exception>

#include "manager/core/options/message_text.h"
#include "manager/core/port/manager_port.h"
#include "manager/core/service/connection_acceptor.h"
#include "manager/core/service/connection_dispatch.h"
#include "manager/core/service/connection_stream.h"
#include "manager/core/service/http_request_refusal.h"
#include "manager/core/service/http_request_text.h"
#include "manager/core/service/memory_return.h"

namespace {

constexpr int kStatusPayloadTooLarge = 413;
constexpr char kContentType[] = "text/html";
// The answer of the client-address check.
constexpr char kRefusedClientMessage[] = "SDKM035";
// A request that did not come whole within its time.
constexpr char kRequestTimedOutMessage[] = "SDKM009";
// The answer to a request that comes while the service stops.
constexpr char kEndingMessage[] = "SDKM285";
// The answer to a request whose client ended before it came whole, as the HTTP library answers
// a request it could not read.
constexpr char kCutShortAnswer[] =
    "HTTP/1.1 400 Bad Request\r\nConnection: close\r\nContent-Length: 0\r\n\r\n";

// How long a worker that has answered a kept-alive connection waits for its next request before
// handing it back to the waiting room. A client that sends request after request (an ERP
// system's batch) is served on by the same worker, without the room's two thread hand-offs per
// request (worker to room, room to a worker), which cost more than this wait on a busy machine;
// a silent client holds the worker no longer than this.
constexpr std::chrono::milliseconds kNextRequestGrace{1};

// The request a worker is serving, for the HTTP library's handlers that run inside it: the
// stream it arrives on (whose bounds may have refused it), whether it was refused, and its
// content type, which is kept here rather than in the request (TakeContentType).
struct ServedRequest {
  const ConnectionStream* stream = nullptr;
  bool refused = false;
  std::string content_type;
};
thread_local ServedRequest t_served;

// Runs once the request's header is read. The HTTP library would take a form body apart itself,
// refusing one above 8,192 bytes, and a multipart body too, leaving the request's body empty:
// the service reads every body as it is and parses forms itself (http_request_text.h).
void TakeContentType(httplib::Request& request) {
  t_served.content_type = request.get_header_value("Content-Type");
  request.headers.erase("Content-Type");
}

// The refusal that a bound of the stream made, if any.
RequestRefusal RefusalByStream() {
  if (t_served.stream == nullptr) return RequestRefusal::kNone;
  switch (t_served.stream->Overrun()) {
    case RequestByteBudget::Overrun::kHeader:
      return RequestRefusal::kHeaderTooLarge;
    case RequestByteBudget::Overrun::kBody:
      return RequestRefusal::kBodyTooLarge;
    case RequestByteBudget::Overrun::kNone:
      break;
  }
  return RequestRefusal::kNone;
}

// The answer to a request refused before it was read (no httplib::Request exists for it): the
// error packet of the message, as the HTTP library would send it, and the end of the connection.
std::string UnreadRequestAnswer(ManagerPort& manager, const char* message_id) {
  const std::string packet = manager.BuildErrorPacket({}, -1, MessageWithCode(message_id), 0);
  return "HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: " +
         std::to_string(packet.size()) + "\r\nContent-Type: " + kContentType + "\r\n\r\n" + packet;
}

// Answers a request with the error packet of the message, unprocessed; its connection ends after
// the answer, any rest of it dropped unread.
void AnswerAndClose(ManagerPort& manager, const char* message_id, const httplib::Request& request,
                    httplib::Response& response) {
  t_served.refused = true;
  response.status = 200;
  // The HTTP library says so itself when the request asked for it.
  if (request.get_header_value("Connection") != "close") {
    response.set_header("Connection", "close");
  }
  response.set_content(manager.BuildErrorPacket({}, -1, MessageWithCode(message_id), 0),
                       kContentType);
}

// Answers a refused request with the error packet of its text; its connection ends after it.
void Refuse(ManagerPort& manager, RequestRefusal refusal, const httplib::Request& request,
            httplib::Response& response) {
  AnswerAndClose(manager, RefusalMessageId(refusal), request, response);
}

// An accepted connection of the service between its turns on a worker.
class HttpConnection final : public ServiceConnection {
 public:
  HttpConnection(int socket, SSL_CTX* tls, const ServiceLimits& limits, GatheringBudget& budget)
      : ServiceConnection(budget, socket, limits.request_min_rate),
        stream(socket, tls, limits.request_read_timeout, limits.request_min_rate,
               limits.handshake_timeout, limits.write_timeout, limits.largest_request, Share(),
               Meter()),
        requests_left(limits.keep_alive_requests) {}
  int Socket() const override { return stream.socket(); }
  bool WaitsToWrite() const override { return stream.WantsWrite(); }
  void DropGathered() override { stream.DropGathered(); }
  // A request whose bytes came is answered when its time passes, not closed with nothing.
  bool ServedWhenTimedOut() const override { return stream.RequestStarted() && !stream.Draining(); }
  Sent SentSoFar() const override {
    if (stream.RequestStarted()) return Sent::kRequest;
    return stream.Draining() || stream.InHandshake() ? Sent::kNoRequest : Sent::kNothing;
  }
  bool Lingering() const override { return stream.Draining(); }
  bool ClosedWhenEndedSilent() const override {
    return SentSoFar() == Sent::kNothing && !stream.WantsWrite();
  }

  ConnectionStream stream;
  size_t requests_left;
};

}  // namespace

// The HTTP library's server with connections of our own stream (bounded reads, TLS of our own
// context) served through the connection dispatch. Keeps the library's request parsing and
// response writing; the library binds the listening socket, and the connections are accepted by
// the service's own loop (connection_acceptor.h), which at the end takes what the system had
// accepted before the socket closes.
class ServiceServer final : public httplib::Server {
 public:
  ServiceServer(ManagerPort& manager, const ServiceLimits& limits, TlsContext tls)
      : manager_(manager),
        limits_(limits),
        tls_(std::move(tls)),
        dispatch_(limits, [this](std::unique_ptr<ServiceConnection> connection) {
          Serve(std::move(connection));
        }) {
    dispatch_.SetAddressCheck(
        [&manager](const std::string& client) { return manager.ClientAllowed(client); });
  }

  // Serves the connections of the socket the library has bound; false with the reason when the
  // room cannot wait or the socket cannot listen.
  bool StartServing(std::string& error) {
    if (!dispatch_.Start(error)) return false;
    return acceptor_.Start(svr_sock_.exchange(INVALID_SOCKET),
                           [this](int socket) {
                             dispatch_.Park(std::make_unique<HttpConnection>(
                                                socket, tls_.get(), limits_, dispatch_.Budget()),
                                            limits_.request_read_timeout);
                           },
                           error,
                           {dispatch_.Holding(), [this] { return dispatch_.HasPlace(); },
                            [this](int socket) { return dispatch_.AllowsClientOf(socket); }});
  }
  // Takes no further connection, but those the system had accepted; from then on every request
  // is answered SDKM285 (Ending).
  void StopAccepting() {
    ending_.store(true);
    acceptor_.Stop();
  }
  bool Ending() const { return ending_.load(); }
  void StopDispatch() {
    serving_.store(false);
    dispatch_.Stop();
  }
  // Closes the waiting connections; those being served end after their current request.
  void CloseConnections() {
    serving_.store(false);
    dispatch_.BeginStop();
  }
  bool Busy() const { return dispatch_.Busy(); }
  bool Serving() const { return dispatch_.Serving(); }
  void LetGoDispatch() { dispatch_.LetGo(); }
  size_t WaitingConnections() const { return dispatch_.WaitingCount(); }
  size_t GatheredBytes() const { return dispatch_.Budget().Held(); }
  size_t OpenConnections() const { return dispatch_.Budget().Members(); }
  ConnectionAcceptor::Counts AcceptorCounts() const { return acceptor_.CountsSoFar(); }

 private:
  // Takes what came on the connection; serves each request that is whole, then hands the
  // connection back to wait for the rest of its request or for its next one, or lets it close.
  void Serve(std::unique_ptr<ServiceConnection> connection) {
    auto& http = static_cast<HttpConnection&>(*connection);
    ConnectionStream& stream = http.stream;
    if (stream.Draining()) {
      if (stream.Drain()) dispatch_.Park(std::move(connection), stream.TimeLeft());
      return;
    }
    if (connection->TimedOut()) {
      // Its request did not come whole in its time: answered unread, as a refusal is.
      stream.RefuseNow(UnreadRequestAnswer(manager_, kRequestTimedOutMessage));
      dispatch_.Park(std::move(connection), stream.TimeLeft());
      return;
    }
    bool answered = false;
    while (serving_.load()) {
      ConnectionStream::Gathered gathered = stream.Gather();
      // A client that sends request after request is served on by the same worker.
      if (gathered == ConnectionStream::Gathered::kWaiting && answered && !stream.WantsWrite() &&
          stream.BytesComeWithin(kNextRequestGrace)) {
        gathered = stream.Gather();
      }
      if (gathered == ConnectionStream::Gathered::kClosed) return;
      if (gathered == ConnectionStream::Gathered::kRefused) {
        // No room for the request's bytes: refused unread, without waiting for the client; a
        // client the address check refuses is answered as the check answers it.
        stream.RefuseNow(UnreadRequestAnswer(
            manager_, http.Share().Allowed() ? RefusalMessageId(RequestRefusal::kNoRoom)
                                             : kRefusedClientMessage));
        dispatch_.Park(std::move(connection), stream.TimeLeft());
        return;
      }
      if (gathered == ConnectionStream::Gathered::kWaiting) {
        dispatch_.Park(std::move(connection), stream.TimeLeft());
        return;
      }
      if (gathered == ConnectionStream::Gathered::kEnded) {
        // Its client ended before the request came whole: it cannot be served, and is answered
        // unread. Read by the library, its bytes, no longer counted by the budget, would be
        // copied once more into a body that cannot be completed: clients that left large
        // partial requests at once held as much again (33 of 7 MB, 240 MB more at that moment).
        stream.RefuseNow(kCutShortAnswer);
        dispatch_.Park(std::move(connection), stream.TimeLeft());
        return;
      }
      if (http.requests_left == 0 || !ServeRequest(http)) return;
      if (stream.Draining()) {
        dispatch_.Park(std::move(connection), stream.TimeLeft());
        return;
      }
      answered = true;
    }
  }

  // One request whose bytes are at hand; false when the connection ends after it.
  bool ServeRequest(HttpConnection& http) {
    ConnectionStream& stream = http.stream;
    // A request line or header line that breaks the rules is answered here: the library would
    // read it its own way, framing the request otherwise than the waiting room did.
    const std::string_view refusal = stream.FramingRefusal();
    if (!refusal.empty()) {
      const bool sent = stream.write(refusal.data(), refusal.size()) > 0 && stream.Flush();
      if (sent) stream.StartDraining();
      return sent;
    }
    t_served = ServedRequest{&stream, false, {}};
    bool connection_closed = false;
    const bool ok =
        process_request(stream, http.requests_left == 1, connection_closed, TakeContentType);
    --http.requests_left;
    // The answer goes out now, header and body in one send where they fit.
    const bool sent = stream.Flush();
    const bool refused = t_served.refused;
    t_served = ServedRequest{};
    ReturnMemoryAfterRequest(stream.AwaitRequest(limits_.keep_alive_timeout));
    if (refused && sent) {
      // The rest of the request is not read: it is dropped while the answer reaches the client.
      stream.StartDraining();
      return true;
    }
    return ok && sent && !connection_closed && http.requests_left > 0;
  }

  ManagerPort& manager_;
  const ServiceLimits limits_;
  TlsContext tls_;
  std::atomic<bool> serving_{true};
  std::atomic<bool> ending_{false};
  ConnectionDispatch dispatch_;
  // Declared after the dispatch: it ends first, handing the last connections to it.
  ConnectionAcceptor acceptor_;
};

HttpService::HttpService(ManagerPort& port, ServiceLimits limits) : port_(port), limits_(limits) {}

HttpService::~HttpService() { Stop(); }

bool HttpService::Start(const std::string& service_type, const std::string& address, uint16_t port,
                        TlsContext tls, std::string& error) {
  Stop();
  TuneAllocator();
  auto server = std::make_unique<ServiceServer>(port_, limits_, std::move(tls));
  server->set_payload_max_length(limits_.largest_request);
  server->set_read_timeout(
      std::chrono::duration_cast<std::chrono::seconds>(limits_.request_read_timeout) +
      std::chrono::seconds(1));
  server->set_write_timeout(
      std::chrono::duration_cast<std::chrono::seconds>(limits_.write_timeout) +
      std::chrono::seconds(1));

  ManagerPort& manager = port_;
  const size_t largest = limits_.largest_request;
  const ServiceServer* served_by = server.get();  // owns the handler
  auto handler = [&manager, service_type, largest, served_by](const httplib::Request& request,
                                                              httplib::Response& response) {
    // A chunked body is bounded by its bytes with their framing; its content by the limit.
    if (request.body.size() > largest) {
      Refuse(manager, RequestRefusal::kBodyTooLarge, request, response);
      return;
    }
    if (served_by->Ending()) {
      // The service stops: the request will not reach the bank.
      AnswerAndClose(manager, kEndingMessage, request, response);
      return;
    }
    response.status = 200;
    std::string answer;
    try {
      const std::string text =
          HttpRequestText(service_type, request.body, t_served.content_type, request.target);
      answer = manager.HandleRequest(text, request.remote_addr);
    } catch (const std::bad_alloc&) {
      // The process could map no more for it (its address-space limit reached): refused as a
      // request the service has no room for, not answered as the system's own error.
      Refuse(manager, RequestRefusal::kNoRoom, request, response);
      return;
    } catch (const std::exception& e) {
      answer = manager.BuildErrorPacket({}, -1, std::string("System Error:") + e.what(), 0);
    } catch (...) {
      answer = manager.BuildErrorPacket({}, -1, "System Error:", 0);
    }
    response.set_content(answer, kContentType);
  };
  server->Get(".*", handler);
  server->Post(".*", handler);
  // Runs once the header is read, before any byte of the body.
  server->set_pre_routing_handler(
      [&manager, largest](const httplib::Request& request, httplib::Response& response) {
        const RequestRefusal refusal = RefusalByHeader(request.headers, largest);
        if (refusal == RequestRefusal::kNone) return httplib::Server::HandlerResponse::Unhandled;
        Refuse(manager, refusal, request, response);
        return httplib::Server::HandlerResponse::Handled;
      });
  server->set_error_handler(httplib::Server::HandlerWithResponse(
      [&manager](const httplib::Request& request, httplib::Response& response) {
        RequestRefusal refusal = RefusalByStream();
        if (refusal == RequestRefusal::kNone && response.status == kStatusPayloadTooLarge) {
          refusal = RequestRefusal::kBodyTooLarge;
        }
        if (refusal == RequestRefusal::kNone) {
          // The library's own answer to a request it could not read (a method, target, version
          // or header line it refuses): it stopped reading within the request, so the rest of
          // its bytes are dropped with the connection rather than read as a next request.
          t_served.refused = true;
          response.set_header("Connection", "close");
          return httplib::Server::HandlerResponse::Unhandled;
        }
        Refuse(manager, refusal, request, response);
        return httplib::Server::HandlerResponse::Handled;
      }));
  server->set_exception_handler([&manager](const httplib::Request& request,
                                           httplib::Response& response, std::exception_ptr thrown) {
    try {
      if (thrown) std::rethrow_exception(thrown);
    } catch (const std::bad_alloc&) {
      // The body could not be held (the address-space limit reached): no room for it.
      Refuse(manager, RequestRefusal::kNoRoom, request, response);
      return;
    } catch (...) {
      // Any other fault of the library's is the system's error below.
    }
    response.status = 200;
    response.set_content(manager.BuildErrorPacket({}, -1, "System Error:", 0), kContentType);
  });

  int bound = port;
  if (port == 0) {
    bound = server->bind_to_any_port(address);
    if (bound <= 0) {
      error = "cannot bind a port on " + address;
      return false;
    }
  } else if (!server->bind_to_port(address, port)) {
    error = "cannot bind " + address + ":" + std::to_string(port) + ": " + std::strerror(errno);
    return false;
  }
  if (!server->StartServing(error)) return false;
  server_ = std::move(server);
  bound_port_.store(bound);
  running_.store(true);
  return true;
}

void HttpService::BeginStop() {
  if (server_ != nullptr) server_->StopAccepting();
}

bool HttpService::Busy() const { return server_ != nullptr && server_->Busy(); }

void HttpService::CloseConnections() {
  if (server_ != nullptr) server_->CloseConnections();
}

bool HttpService::Serving() const { return server_ != nullptr && server_->Serving(); }

void HttpService::LetGo() {
  if (server_ != nullptr) server_->LetGoDispatch();
}

void HttpService::Stop() {
  BeginStop();
  if (server_ != nullptr) {
    server_->StopDispatch();
  }
  server_.reset();
  running_.store(false);
  bound_port_.store(0);
}

size_t HttpService::WaitingConnections() const {
  return server_ != nullptr ? server_->WaitingConnections() : 0;
}

size_t HttpService::GatheredBytes() const {
  return server_ != nullptr ? server_->GatheredBytes() : 0;
}

size_t HttpService::OpenConnections() const {
  return server_ != nullptr ? server_->OpenConnections() : 0;
}

ConnectionAcceptor::Counts HttpService::AcceptorCounts() const {
  return server_ != nullptr ? server_->AcceptorCounts() : ConnectionAcceptor::Counts{};
}
