#include "hostsim/server/host_server.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "hostsim/frames/frame_service.h"
#include "hostsim/session/host_handshake.h"

namespace hostsim {
namespace {

// The delay the file names (milliseconds, 0 to 60000), else the fixed one.
std::chrono::milliseconds ReplyDelayOf(const std::string& file, std::chrono::milliseconds fixed) {
  if (file.empty()) return fixed;
  std::ifstream in(file);
  long milliseconds = -1;
  if (!(in >> milliseconds) || milliseconds < 0 || milliseconds > 60000) return fixed;
  return std::chrono::milliseconds(milliseconds);
}

// A plain form request: its "&"-separated name=value fields, answered by the handler of its Cmd.
std::string ServeForm(const std::string& body, HostState& state) {
  std::map<std::string, std::string> fields;
  size_t start = 0;
  while (start <= body.size()) {
    size_t end = body.find('&', start);
    if (end == std::string::npos) end = body.size();
    const std::string item = body.substr(start, end - start);
    const size_t equals = item.find('=');
    if (equals != std::string::npos) fields[item.substr(0, equals)] = item.substr(equals + 1);
    start = end + 1;
  }
  const auto handler = state.formCommands.find(fields["Cmd"]);
  return handler == state.formCommands.end() ? std::string() : handler->second(fields);
}

// A free loopback port, held open by the returned descriptor; -1 when none can be had.
int ReserveLoopbackPort(int* port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    if (fd >= 0) ::close(fd);
    return -1;
  }
  *port = ntohs(address.sin_port);
  return fd;
}

// Binds a free port whose text does not begin with "443": clients take HTTPS for such ports,
// and the host serves plain HTTP. Ports passed over stay reserved until the choice is made, so
// that the system offers others.
int BindFreePort(httplib::Server& server) {
  std::vector<int> passedOver;
  int bound = -1;
  for (int attempt = 0; attempt < 100 && bound < 0; ++attempt) {
    int port = 0;
    const int fd = ReserveLoopbackPort(&port);
    if (fd < 0) break;
    if (std::to_string(port).rfind("443", 0) == 0) {
      passedOver.push_back(fd);
      continue;
    }
    ::close(fd);
    if (server.bind_to_port("127.0.0.1", port)) bound = port;
  }
  for (const int fd : passedOver) ::close(fd);
  return bound;
}

std::unique_ptr<httplib::Server> MakeServer(const HostOptions& options) {
  if (!options.https) return std::make_unique<httplib::Server>();
  const X509Ptr certificate = ReadPkiCertificate(options.pkiFolder, "tls");
  const PkeyPtr key = ReadPkiKey(options.pkiFolder, "tls");
  // The server's TLS context takes its own references.
  auto server = std::make_unique<httplib::SSLServer>(certificate.get(), key.get());
  if (!server->is_valid()) throw std::runtime_error("the host's TLS context cannot be made");
  return server;
}

}  // namespace

HostSim::HostSim(std::string keyExpansionLabel, const HostOptions& options)
    : state_(options.pkiFolder), server_(MakeServer(options)) {
  state_.keyExpansionLabel = std::move(keyExpansionLabel);
  state_.language = options.language;
  RegisterHandshake(state_);
  // Replies go out at once: with Nagle's algorithm the reply's second segment waits for the
  // client's delayed acknowledgement, some 40 ms a request.
  server_->set_tcp_nodelay(true);
  if (options.closeAfterEachAnswer) server_->set_keep_alive_max_count(1);
  // Runs once the handler has made the answer, before its first byte is written: every answer,
  // the errors' included.
  if (options.replyDelay.count() > 0 || !options.replyDelayFile.empty()) {
    server_->set_post_routing_handler([delay = options.replyDelay, file = options.replyDelayFile](
                                          const httplib::Request&, httplib::Response&) {
      std::this_thread::sleep_for(ReplyDelayOf(file, delay));
    });
  }
  // Frames are read through a content reader: the library parses (and caps at 8 KB) bodies of
  // the form content type that the client declares, which frames are not.
  server_->Post(
      std::string("/") + kServletPath, [this](const httplib::Request&, httplib::Response& response,
                                              const httplib::ContentReader& reader) {
        std::string frame;
        reader([&](const char* data, size_t length) {
          frame.append(data, length);
          return true;
        });
        HostFaults faults;
        {
          std::lock_guard lock(state_.mutex);
          faults = state_.faults;
        }
        if (faults.delayMs > 0)
          std::this_thread::sleep_for(std::chrono::milliseconds(faults.delayMs));
        std::unique_lock lock(state_.mutex);
        ++posts_;
        state_.holdReply = false;
        // Runs once the answer is made: a held answer waits without holding the host.
        struct HoldAfterServing {
          HostState& state;
          std::unique_lock<std::mutex>& lock;
          ~HoldAfterServing() {
            if (!state.holdReply) return;
            const int ms = state.faults.holdMs;
            lock.unlock();
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
          }
        } hold{state_, lock};
        if (frame.rfind("Cmd=", 0) == 0) {
          response.set_content(ServeForm(frame, state_), "text/plain");
          return;
        }
        if (faults.dropConnection) {
          // The headers go out, then the connection closes before any body byte.
          response.set_content_provider(1, "application/octet-stream",
                                        [](size_t, size_t, httplib::DataSink&) { return false; });
          return;
        }
        if (frame.rfind("Cmd=", 0) == 0) {
          response.set_content(ServeForm(frame, state_), "text/plain");
          return;
        }
        response.set_content(ServeFrame(frame, state_), "application/octet-stream");
      });
  server_->Get(R"(/(.+))", [this](const httplib::Request& request, httplib::Response& response) {
    std::lock_guard lock(state_.mutex);
    const std::string path = request.matches[1].str();
    const auto found = files_.find(path);
    if (found != files_.end()) {
      response.set_content(found->second, "text/plain");
    } else if (path == kHostListPath) {
      response.set_content("127.0.0.1:" + std::to_string(port_) + "\r\n", "text/plain");
    } else if (path == kServerListPath) {
      response.set_content("name=HostSim ;host=127.0.0.1:" + std::to_string(port_) + " ;\r\n",
                           "text/plain");
    } else if (path == kServletPath && request.has_param("isTest")) {
      response.set_content("ClientIp=" + request.remote_addr + ",ServerNo=1", "text/plain");
    } else if (path == kSpeedTestPath) {
      response.set_content(std::string(kSpeedTestFileSize, 'q'), "application/octet-stream");
    } else {
      response.status = 404;
    }
  });
  server_->Get("/", [](const httplib::Request&, httplib::Response& response) {
    response.set_content("HostSim", "text/plain");
  });
}

HostSim::~HostSim() {
  server_->stop();
  if (thread_.joinable()) thread_.join();
}

int HostSim::Start(int port) {
  if (port == 0) {
    port = BindFreePort(*server_);
    if (port < 0) return -1;
  } else if (!server_->bind_to_port("127.0.0.1", port)) {
    return -1;
  }
  {
    std::lock_guard lock(state_.mutex);
    port_ = port;
  }
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return port;
}

void HostSim::Register(int code, Transaction transaction) {
  std::lock_guard lock(state_.mutex);
  state_.transactions[code] = std::move(transaction);
}

void HostSim::SetFaults(const HostFaults& faults) {
  std::lock_guard lock(state_.mutex);
  state_.faults = faults;
}

int HostSim::Handshakes() {
  std::lock_guard lock(state_.mutex);
  return state_.handshakes;
}

int HostSim::Posts() {
  std::lock_guard lock(state_.mutex);
  return posts_;
}

void HostSim::SetHostList(std::string text) { ServeFile(kHostListPath, std::move(text)); }

void HostSim::ServeFile(const std::string& path, std::string text) {
  std::lock_guard lock(state_.mutex);
  files_[path] = std::move(text);
}

void HostSim::WithState(const std::function<void(HostState&)>& change) {
  std::lock_guard lock(state_.mutex);
  change(state_);
}

void HostSim::Configure(const std::function<void(ServerContent&)>& change) {
  std::lock_guard lock(state_.mutex);
  change(state_.server);
}

int HostSim::Requests(int code) {
  std::lock_guard lock(state_.mutex);
  const auto found = state_.requestCounts.find(code);
  return found != state_.requestCounts.end() ? found->second : 0;
}

}  // namespace hostsim
