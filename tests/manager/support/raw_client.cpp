/*
 * Opens a blocking IPv4 connection to the loopback address and moves bytes over it, through
 * OpenSSL once ssl_ is set and through plain socket calls otherwise. The descriptor doubles as the
 * state: a failed bind, connect or handshake closes it and leaves -1, after which the reading
 * calls return nothing. Both reading calls go through Receive, which waits with poll and folds the
 * end of the stream and errors into 0.
 */
#include "support/raw_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

RawClient::RawClient(int port, const char* from_address, bool tls) {
  fd_ = socket(AF_INET, SOCK_STREAM, 0);
  if (fd_ >= 0 && from_address != nullptr) {
    sockaddr_in local{};
    local.sin_family = AF_INET;
    inet_pton(AF_INET, from_address, &local.sin_addr);
    // The local port is left 0, so the system picks a free one and only the address is fixed.
    if (bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
      close(fd_);
      fd_ = -1;
      return;
    }
  }
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (fd_ >= 0 && connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd_);
    fd_ = -1;
  }
  if (tls) StartTls();
}

uint32_t RawClient::SentAgain() const {
  tcp_info info{};
  socklen_t length = sizeof info;
  if (getsockopt(fd_, IPPROTO_TCP, TCP_INFO, &info, &length) != 0) return 0;
  return info.tcpi_total_retrans;
}

bool RawClient::StartTls(std::chrono::seconds bound) {
  if (fd_ < 0) return false;
  // The handshake is bounded by the socket's own time-outs.
  timeval wait{static_cast<time_t>(bound.count()), 0};
  // These stay set after the handshake, so they also bound later blocking receives and sends.
  setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
  setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
  tls_context_ = SSL_CTX_new(TLS_client_method());
  SSL_CTX_set_verify(tls_context_, SSL_VERIFY_NONE, nullptr);
  ssl_ = SSL_new(tls_context_);
  SSL_set_fd(ssl_, fd_);
  if (SSL_connect(ssl_) != 1) {
    close(fd_);
    fd_ = -1;
  }
  return fd_ >= 0;
}

RawClient::~RawClient() {
  // SSL_set_fd leaves the descriptor to its caller, so freeing ssl_ does not close it.
  if (ssl_ != nullptr) SSL_free(ssl_);
  if (tls_context_ != nullptr) SSL_CTX_free(tls_context_);
  if (fd_ >= 0) close(fd_);
}

bool RawClient::Send(const std::string& bytes) {
  size_t sent = 0;
  while (sent < bytes.size()) {
    // One call may take only part of the bytes, so the loop goes on from the offset reached.
    const ssize_t n =
        ssl_ != nullptr
            ? SSL_write(ssl_, bytes.data() + sent, static_cast<int>(bytes.size() - sent))
            : send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<size_t>(n);
  }
  return true;
}

void RawClient::EndSending() { shutdown(fd_, SHUT_WR); }

std::string RawClient::ReadAll(std::chrono::milliseconds timeout) {
  std::string out;
  const auto until = std::chrono::steady_clock::now() + timeout;
  char buffer[65536];
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        until - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    // Each receive gets only what is left of the one deadline, so a slow trickle cannot extend it.
    const ssize_t n = Receive(buffer, sizeof buffer, left);
    if (n <= 0) break;
    out.append(buffer, static_cast<size_t>(n));
  }
  return out;
}

std::string RawClient::ReadOnce(std::chrono::milliseconds timeout) {
  char buffer[65536];
  const ssize_t n = Receive(buffer, sizeof buffer, timeout);
  return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
}

ssize_t RawClient::Receive(char* buffer, size_t size, std::chrono::milliseconds timeout) {
  if (fd_ < 0) return 0;
  // Bytes already decrypted wait inside the SSL object, where poll cannot see them; polling then
  // could time out with data at hand.
  if (ssl_ == nullptr || SSL_pending(ssl_) == 0) {
    pollfd descriptor{fd_, POLLIN, 0};
    if (poll(&descriptor, 1, static_cast<int>(timeout.count())) <= 0) return -1;
  }
  if (ssl_ != nullptr) {
    // A record that comes in parts is waited for at most the socket's time-out.
    const int n = SSL_read(ssl_, buffer, static_cast<int>(size));
    return n > 0 ? n : 0;
  }
  const ssize_t n = recv(fd_, buffer, size, 0);
  return n > 0 ? n : 0;
}
