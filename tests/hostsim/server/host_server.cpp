#include "hostsim/server/host_server.h"

#include <httplib.h>

#include <chrono>

#include "hostsim/frames/frame_service.h"
#include "hostsim/session/host_handshake.h"

namespace hostsim {

HostSim::HostSim(std::string keyExpansionLabel) : server_(std::make_unique<httplib::Server>()) {
  state_.keyExpansionLabel = std::move(keyExpansionLabel);
  RegisterHandshake(state_);
  // Frames are read through a content reader: the library parses (and caps at 8 KB) bodies of
  // the form content type that the client declares, which frames are not.
  server_->Post(std::string("/") + kServletPath,
                [this](const httplib::Request&, httplib::Response& response,
                       const httplib::ContentReader& reader) {
                  std::string frame;
                  reader([&](const char* data, size_t length) {
                    frame.append(data, length);
                    return true;
                  });
                  int delayMs;
                  {
                    std::lock_guard lock(state_.mutex);
                    delayMs = state_.faults.delayMs;
                  }
                  if (delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
                  std::lock_guard lock(state_.mutex);
                  ++posts_;
                  response.set_content(ServeFrame(frame, state_), "application/octet-stream");
                });
  server_->Get(std::string("/") + kHostListPath, [this](const httplib::Request&,
                                                        httplib::Response& response) {
    std::lock_guard lock(state_.mutex);
    response.set_content(hostList_.value_or("127.0.0.1:" + std::to_string(port_) + "\r\n"),
                         "text/plain");
  });
}

HostSim::~HostSim() {
  server_->stop();
  if (thread_.joinable()) thread_.join();
}

int HostSim::Start(int port) {
  if (port == 0) {
    port = server_->bind_to_any_port("127.0.0.1");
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

void HostSim::SetHostList(std::string text) {
  std::lock_guard lock(state_.mutex);
  hostList_ = std::move(text);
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
