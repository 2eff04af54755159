#include "manager/core/service/connection_stream.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

using Clock = std::chrono::steady_clock;

void AddressText(const sockaddr_storage& address, std::string& ip, int& port) {
  char text[INET6_ADDRSTRLEN] = {};
  if (address.ss_family == AF_INET) {
    const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
    inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
    port = ntohs(v4.sin_port);
  } else if (address.ss_family == AF_INET6) {
    const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
    inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
    port = ntohs(v6.sin6_port);
  }
  ip = text;
}

}  // namespace

ConnectionStream::ConnectionStream(int socket, SSL_CTX* tls_context,
                                   std::chrono::milliseconds read_deadline,
                                   std::chrono::milliseconds write_timeout)
    : socket_(socket), read_deadline_(read_deadline), write_timeout_(write_timeout) {
  const int flags = fcntl(socket_, F_GETFL, 0);
  fcntl(socket_, F_SETFL, flags | O_NONBLOCK);
  // An answer goes out in a few writes (header, body): without this the peer's delayed
  // acknowledgement holds the last one back for tens of milliseconds.
  const int on = 1;
  setsockopt(socket_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  if (tls_context != nullptr) {
    ssl_ = SSL_new(tls_context);
    if (ssl_ != nullptr) SSL_set_fd(ssl_, socket_);
  }
  StartRequest();
}

ConnectionStream::~ConnectionStream() {
  if (ssl_ != nullptr) {
    SSL_shutdown(ssl_);
    SSL_free(ssl_);
  }
  shutdown(socket_, SHUT_RDWR);
  close(socket_);
}

bool ConnectionStream::Open() {
  if (ssl_ == nullptr) {
    return true;
  }
  for (;;) {
    const int result = SSL_accept(ssl_);
    if (result == 1) return true;
    const int error = SSL_get_error(ssl_, result);
    if (error == SSL_ERROR_WANT_READ) {
      if (!WaitFor(POLLIN, read_until_)) return false;
    } else if (error == SSL_ERROR_WANT_WRITE) {
      if (!WaitFor(POLLOUT, Clock::now() + write_timeout_)) return false;
    } else {
      return false;
    }
  }
}

void ConnectionStream::StartRequest() { read_until_ = Clock::now() + read_deadline_; }

bool ConnectionStream::WaitForRequest(std::chrono::milliseconds timeout) {
  if (HasBuffered() || (ssl_ != nullptr && SSL_pending(ssl_) > 0)) return true;
  return WaitFor(POLLIN, Clock::now() + timeout);
}

bool ConnectionStream::WaitFor(short events, Clock::time_point until) const {
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
    if (left.count() <= 0) return false;
    pollfd descriptor{socket_, events, 0};
    const int ready = poll(&descriptor, 1, static_cast<int>(left.count()));
    if (ready > 0) return true;
    if (ready < 0 && errno != EINTR) return false;
  }
}

bool ConnectionStream::is_readable() const {
  if (HasBuffered() || (ssl_ != nullptr && SSL_pending(ssl_) > 0)) return true;
  return WaitFor(POLLIN, read_until_);
}

bool ConnectionStream::is_writable() const {
  return WaitFor(POLLOUT, Clock::now() + write_timeout_);
}

ssize_t ConnectionStream::read(char* ptr, size_t size) {
  if (!HasBuffered()) {
    if (size >= buffer_.size()) return Receive(ptr, size);
    const ssize_t count = Receive(buffer_.data(), buffer_.size());
    if (count <= 0) return count;
    buffered_begin_ = 0;
    buffered_end_ = static_cast<size_t>(count);
  }
  const size_t count = std::min(size, buffered_end_ - buffered_begin_);
  std::memcpy(ptr, buffer_.data() + buffered_begin_, count);
  buffered_begin_ += count;
  return static_cast<ssize_t>(count);
}

ssize_t ConnectionStream::Receive(char* ptr, size_t size) {
  for (;;) {
    if (ssl_ != nullptr) {
      const int count = SSL_read(ssl_, ptr, static_cast<int>(std::min<size_t>(size, 1 << 30)));
      if (count > 0) return count;
      const int error = SSL_get_error(ssl_, count);
      if (error == SSL_ERROR_WANT_READ) {
        if (!WaitFor(POLLIN, read_until_)) return -1;
      } else if (error == SSL_ERROR_WANT_WRITE) {
        if (!WaitFor(POLLOUT, Clock::now() + write_timeout_)) return -1;
      } else {
        return error == SSL_ERROR_ZERO_RETURN ? 0 : -1;
      }
      continue;
    }
    const ssize_t count = recv(socket_, ptr, size, MSG_DONTWAIT);
    if (count >= 0) return count;
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return -1;
    if (!WaitFor(POLLIN, read_until_)) return -1;  // the request took too long to arrive
  }
}

ssize_t ConnectionStream::write(const char* ptr, size_t size) {
  for (;;) {
    if (ssl_ != nullptr) {
      const int count = SSL_write(ssl_, ptr, static_cast<int>(std::min<size_t>(size, 1 << 30)));
      if (count > 0) return count;
      const int error = SSL_get_error(ssl_, count);
      if (error == SSL_ERROR_WANT_WRITE) {
        if (!WaitFor(POLLOUT, Clock::now() + write_timeout_)) return -1;
      } else if (error == SSL_ERROR_WANT_READ) {
        if (!WaitFor(POLLIN, Clock::now() + write_timeout_)) return -1;
      } else {
        return -1;
      }
      continue;
    }
    const ssize_t count = send(socket_, ptr, size, MSG_DONTWAIT | MSG_NOSIGNAL);
    if (count >= 0) return count;
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return -1;
    if (!WaitFor(POLLOUT, Clock::now() + write_timeout_)) return -1;
  }
}

void ConnectionStream::get_remote_ip_and_port(std::string& ip, int& port) const {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  ip.clear();
  port = -1;
  if (getpeername(socket_, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
    AddressText(address, ip, port);
  }
}

void ConnectionStream::get_local_ip_and_port(std::string& ip, int& port) const {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  ip.clear();
  port = -1;
  if (getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
    AddressText(address, ip, port);
  }
}
