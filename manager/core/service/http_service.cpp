#include "manager/core/service/http_service.h"

#include <httplib.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>
#include <exception>

#include "manager/core/mainform/message_text.h"
#include "manager/core/service/connection_stream.h"
#include "manager/core/service/http_request_text.h"
#include "manager/core/service/manager_port.h"

namespace {

constexpr int kStatusPayloadTooLarge = 413;
constexpr char kContentType[] = "text/html";

thread_local bool t_close_connection = false;

constexpr int kListenBacklog = 1024;

}  // namespace

// The HTTP library's server with connections of our own stream: bounded reads and TLS of our
// own context. Keeps the library's request parsing and response writing.
class ServiceServer final : public httplib::Server {
 public:
  ServiceServer(const ServiceLimits& limits, TlsContext tls)
      : limits_(limits), tls_(std::move(tls)) {}

  void SetServing(bool serving) { serving_.store(serving); }

  // The library listens with a backlog of 5, which drops connections that arrive together (the
  // kernel then only retries them slowly); a listening socket takes a new backlog from listen().
  void WidenBacklog() { ::listen(svr_sock_.load(), kListenBacklog); }

 private:
  bool process_and_close_socket(socket_t socket) override {
    ConnectionStream stream(socket, tls_.get(), limits_.request_read_timeout,
                            limits_.write_timeout);
    if (!stream.Open()) {
      return false;
    }
    bool ok = true;
    t_close_connection = false;
    for (size_t left = limits_.keep_alive_requests; left > 0 && serving_.load(); --left) {
      if (left != limits_.keep_alive_requests &&
          !stream.WaitForRequest(limits_.keep_alive_timeout)) {
        break;
      }
      stream.StartRequest();
      bool connection_closed = false;
      ok = process_request(stream, left == 1, connection_closed, [](httplib::Request&) {});
      if (!ok || connection_closed || t_close_connection) {
        break;
      }
    }
    t_close_connection = false;
    return ok;
  }

  const ServiceLimits limits_;
  TlsContext tls_;
  std::atomic<bool> serving_{true};
};

HttpService::HttpService(ManagerPort& port, ServiceLimits limits) : port_(port), limits_(limits) {}

HttpService::~HttpService() { Stop(); }

bool HttpService::Start(const std::string& service_type, const std::string& address, uint16_t port,
                        TlsContext tls, std::string& error) {
  Stop();
  auto server = std::make_unique<ServiceServer>(limits_, std::move(tls));
  const size_t workers = limits_.connection_workers;
  server->new_task_queue = [workers] { return new httplib::ThreadPool(workers); };
  server->set_payload_max_length(limits_.largest_request);
  server->set_read_timeout(
      std::chrono::duration_cast<std::chrono::seconds>(limits_.request_read_timeout) +
      std::chrono::seconds(1));
  server->set_write_timeout(
      std::chrono::duration_cast<std::chrono::seconds>(limits_.write_timeout) +
      std::chrono::seconds(1));

  ManagerPort& manager = port_;
  auto handler = [&manager, service_type](const httplib::Request& request,
                                          httplib::Response& response) {
    response.status = 200;
    std::string answer;
    try {
      const std::string text = HttpRequestText(
          service_type, request.body, request.get_header_value("Content-Type"), request.target);
      answer = manager.HandleRequest(text, request.remote_addr);
    } catch (const std::exception& e) {
      answer = manager.BuildErrorPacket({}, -1, std::string("System Error:") + e.what(), 0);
    } catch (...) {
      answer = manager.BuildErrorPacket({}, -1, "System Error:", 0);
    }
    response.set_content(answer, kContentType);
  };
  server->Get(".*", handler);
  server->Post(".*", handler);
  server->set_error_handler(httplib::Server::HandlerWithResponse(
      [&manager](const httplib::Request&, httplib::Response& response) {
        if (response.status != kStatusPayloadTooLarge) {
          return httplib::Server::HandlerResponse::Unhandled;
        }
        // The rest of the body is not read: the connection ends after this answer.
        t_close_connection = true;
        response.status = 200;
        response.set_content(manager.BuildErrorPacket({}, -1, MessageWithCode("SDKM233"), 0),
                             kContentType);
        return httplib::Server::HandlerResponse::Handled;
      }));
  server->set_exception_handler(
      [&manager](const httplib::Request&, httplib::Response& response, std::exception_ptr) {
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
  server->WidenBacklog();
  server_ = std::move(server);
  bound_port_.store(bound);
  running_.store(true);
  listener_ = std::thread([this] { server_->listen_after_bind(); });
  // The library's stop() does nothing before its loop runs: wait for the loop, so that a stop
  // right after the start is never lost.
  while (!server_->is_running()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

void HttpService::Stop() {
  if (server_ != nullptr) {
    server_->SetServing(false);
    server_->stop();
  }
  if (listener_.joinable()) {
    listener_.join();
  }
  server_.reset();
  running_.store(false);
  bound_port_.store(0);
}
