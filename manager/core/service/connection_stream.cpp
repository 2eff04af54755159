#include "manager/core/service/connection_stream.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "manager/core/service/service_limits.h"
#include "manager/core/service/socket_address.h"

namespace {

using Clock = std::chrono::steady_clock;

// How long, and how many bytes, a refused request's remaining bytes are read and dropped.
constexpr auto kLingerTime = std::chrono::milliseconds(1000);
constexpr size_t kLingerBytes = 16 * 1024 * 1024;

}  // namespace

ConnectionStream::ConnectionStream(int socket, SSL_CTX* tls_context,
                                   std::chrono::milliseconds read_deadline,
                                   std::chrono::milliseconds write_timeout, size_t largest_request)
    : socket_(socket),
      tls_context_(tls_context),
      read_deadline_(read_deadline),
      write_timeout_(write_timeout),
      budget_(kLargestRequestHeaderBytes, kMostRequestHeaderLines,
              largest_request + kChunkFramingAllowance) {
  const int flags = fcntl(socket_, F_GETFL, 0);
  fcntl(socket_, F_SETFL, flags | O_NONBLOCK);
  // An answer goes out in a few writes (header, body): without this the peer's delayed
  // acknowledgement holds the last one back for tens of milliseconds.
  const int on = 1;
  setsockopt(socket_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  StartRequest();
}

ConnectionStream::~ConnectionStream() {
  Flush();
  if (ssl_ != nullptr) {
    SSL_shutdown(ssl_);
    SSL_free(ssl_);
  }
  shutdown(socket_, SHUT_RDWR);
  close(socket_);
}

bool ConnectionStream::Open() {
  if (tls_context_ == nullptr) {
    return true;
  }
  ssl_ = SSL_new(tls_context_);
  if (ssl_ == nullptr || SSL_set_fd(ssl_, socket_) != 1) {
    return false;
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

void ConnectionStream::StartRequest() {
  read_until_ = Clock::now() + read_deadline_;
  budget_.Restart();
}

bool ConnectionStream::HasPendingBytes() const {
  return HasBuffered() || (ssl_ != nullptr && SSL_has_pending(ssl_) == 1);
}

bool ConnectionStream::HasBytesNow() const {
  pollfd descriptor{socket_, POLLIN, 0};
  return HasPendingBytes() || poll(&descriptor, 1, 0) > 0;
}

bool ConnectionStream::BytesComeWithin(std::chrono::milliseconds grace) const {
  // The client sends its next request only once it has the answer.
  if (!Flush()) return false;
  pollfd descriptor{socket_, POLLIN, 0};
  return HasPendingBytes() || poll(&descriptor, 1, static_cast<int>(grace.count())) > 0;
}

void ConnectionStream::LingeringClose() {
  Flush();
  if (ssl_ != nullptr) {
    SSL_shutdown(ssl_);
  }
  shutdown(socket_, SHUT_WR);
  const Clock::time_point until = Clock::now() + kLingerTime;
  char dropped[4096];
  for (size_t total = 0; total < kLingerBytes && WaitFor(POLLIN, until);) {
    const ssize_t count = recv(socket_, dropped, sizeof dropped, MSG_DONTWAIT);
    if (count == 0 || (count < 0 && errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK)) {
      break;
    }
    if (count > 0) total += static_cast<size_t>(count);
  }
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
  // The client may be waiting for what was written (an interim answer) before it sends more.
  if (!Flush()) return false;
  return WaitFor(POLLIN, read_until_);
}

bool ConnectionStream::is_writable() const {
  return WaitFor(POLLOUT, Clock::now() + write_timeout_);
}

ssize_t ConnectionStream::read(char* ptr, size_t size) {
  const ssize_t count = ReadBounded(ptr, size);
  if (count > 0 && !budget_.Take(ptr, static_cast<size_t>(count))) return -1;
  return count;
}

ssize_t ConnectionStream::ReadBounded(char* ptr, size_t size) {
  if (!HasBuffered()) {
    if (!Flush()) return -1;
    if (size >= kBufferSize) return Receive(ptr, size);
    if (buffer_ == nullptr) buffer_ = std::make_unique<char[]>(kBufferSize);
    const ssize_t count = Receive(buffer_.get(), kBufferSize);
    if (count <= 0) return count;
    buffered_begin_ = 0;
    buffered_end_ = static_cast<size_t>(count);
  }
  const size_t count = std::min(size, buffered_end_ - buffered_begin_);
  std::memcpy(ptr, buffer_.get() + buffered_begin_, count);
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
  if (write_failed_) return -1;
  if (gathered_.size() + size > kWriteGatherBytes && !Flush()) return -1;
  if (size > kWriteGatherBytes) return SendAll(ptr, size) ? static_cast<ssize_t>(size) : -1;
  gathered_.append(ptr, size);
  return static_cast<ssize_t>(size);
}

bool ConnectionStream::Flush() const {
  if (write_failed_) return false;
  if (gathered_.empty()) return true;
  const bool sent = SendAll(gathered_.data(), gathered_.size());
  gathered_.clear();
  return sent;
}

bool ConnectionStream::SendAll(const char* ptr, size_t size) const {
  while (size > 0) {
    const ssize_t count = Send(ptr, size);
    if (count <= 0) {
      write_failed_ = true;
      return false;
    }
    ptr += count;
    size -= static_cast<size_t>(count);
  }
  return true;
}

ssize_t ConnectionStream::Send(const char* ptr, size_t size) const {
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
  if (remote_ip_.empty()) PeerAddress(socket_, remote_ip_, remote_port_);
  ip = remote_ip_;
  port = remote_port_;
}

void ConnectionStream::get_local_ip_and_port(std::string& ip, int& port) const {
  if (local_ip_.empty()) LocalAddress(socket_, local_ip_, local_port_);
  ip = local_ip_;
  port = local_port_;
}
