// A cpp-httplib server (the system's compiled library, with TLS) on an ephemeral loopback port,
// plain or TLS, run on its own thread for the life of the object. Tests add their handlers before
// Start().
#pragma once

#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

namespace comm_test {

class LocalHttpServer {
 public:
  // Plain HTTP.
  LocalHttpServer() : server_(std::make_unique<httplib::Server>()) {}
  // TLS with the PEM certificate and key (written to a temporary folder for the server).
  LocalHttpServer(const std::string& certificatePem, const std::string& keyPem) {
    folder_ = std::filesystem::temp_directory_path() /
              ("qv_https_" + std::to_string(reinterpret_cast<uintptr_t>(this)));
    std::filesystem::create_directories(folder_);
    std::ofstream(folder_ / "cert.pem") << certificatePem;
    std::ofstream(folder_ / "key.pem") << keyPem;
    server_ = std::make_unique<httplib::SSLServer>((folder_ / "cert.pem").c_str(),
                                                   (folder_ / "key.pem").c_str());
  }
  ~LocalHttpServer() {
    server_->stop();
    if (thread_.joinable()) thread_.join();
    if (!folder_.empty()) std::filesystem::remove_all(folder_);
  }

  httplib::Server& Server() { return *server_; }

  // For a server whose clients are the system's programs, sanitized, on a busy machine: the wait
  // for a client's part of the TLS handshake and for its request (5 s by default), which the tests
  // do not check, is made long enough for any machine. Before Start().
  void WaitForSlowClients() { server_->set_read_timeout(300, 0); }

  // Binds 127.0.0.1 on a free port and serves; the port as text.
  std::string Start() {
    port_ = server_->bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return std::to_string(port_);
  }

 private:
  std::unique_ptr<httplib::Server> server_;
  std::filesystem::path folder_;
  std::thread thread_;
  int port_ = 0;
};

}  // namespace comm_test
