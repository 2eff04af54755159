#include "manager/core/service/connection_stream.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "manager/core/service/service_limits.h"
#include "manager/core/service/socket_address.h"

namespace {

using Clock = std::chrono::steady_clock;

// How long, and how many bytes, a refused request's remaining bytes are read and dropped.
constexpr auto kLingerTime = std::chrono::milliseconds(1000);
constexpr size_t kLingerBytes = 16 * 1024 * 1024;

// The interim answer to a client that waits before it sends its body.
constexpr std::string_view kContinue = "HTTP/1.1 100 Continue\r\n\r\n";

}  // namespace

ConnectionStream::ConnectionStream(int socket, SSL_CTX* tls_context,
                                   std::chrono::milliseconds read_deadline,
                                   std::chrono::milliseconds write_timeout, size_t largest_request,
                                   GatheringBudget& gathering)
    : socket_(socket),
      tls_context_(tls_context),
      handshake_done_(tls_context == nullptr),
      read_deadline_(read_deadline),
      write_timeout_(write_timeout),
      until_(Clock::now() + read_deadline),
      gathering_(gathering),
      extent_(kLargestRequestHeaderBytes, kMostRequestHeaderLines,
              largest_request + kChunkFramingAllowance, largest_request),
      bounds_(kLargestRequestHeaderBytes, kMostRequestHeaderLines,
              largest_request + kChunkFramingAllowance) {
  const int flags = fcntl(socket_, F_GETFL, 0);
  fcntl(socket_, F_SETFL, flags | O_NONBLOCK);
  // An answer goes out in a few writes (header, body): without this the peer's delayed
  // acknowledgement holds the last one back for tens of milliseconds.
  const int on = 1;
  setsockopt(socket_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

ConnectionStream::~ConnectionStream() {
  Flush();
  if (ssl_ != nullptr) {
    ERR_clear_error();
    SSL_shutdown(ssl_);
    SSL_free(ssl_);
  }
  gathering_.Give(counted_);
  shutdown(socket_, SHUT_RDWR);
  close(socket_);
}

ConnectionStream::Gathered ConnectionStream::Gather() {
  wants_write_ = false;
  if (!handshake_done_) {
    // Gathering starts once bytes have come: the client's first handshake message.
    MarkStarted();
    const Received step = Handshake();
    if (step == Received::kWouldBlock) return Gathered::kWaiting;
    if (step != Received::kBytes) return Gathered::kClosed;
  }
  for (;;) {
    if (extent_.Whole(input_)) return Gathered::kWhole;
    SendInterimAnswerOnce();
    if (write_failed_) return Gathered::kClosed;
    if (!gathering_.Take(kGatherPiece)) {
      waits_for_bytes_ = true;
      return Gathered::kOverBudget;
    }
    // Read into a piece of the stack, so that a connection keeps only the bytes that came.
    char piece[kGatherPiece];
    size_t count = 0;
    const Received received = ReceiveNow(piece, sizeof piece, count);
    input_.append(piece, count);
    counted_ += count;
    gathering_.Give(kGatherPiece - count);
    if (received == Received::kBytes) {
      MarkStarted();
      continue;
    }
    if (received == Received::kWouldBlock) return Gathered::kWaiting;
    // A client that left without sending a byte has nothing to be answered.
    return input_.empty() ? Gathered::kClosed : Gathered::kEnded;
  }
}

std::chrono::milliseconds ConnectionStream::TimeLeft() const {
  const auto left = until_ - Clock::now();
  if (left <= Clock::duration::zero()) return std::chrono::milliseconds(0);
  return std::chrono::ceil<std::chrono::milliseconds>(left);
}

bool ConnectionStream::BytesComeWithin(std::chrono::milliseconds grace) const {
  // The client sends its next request only once it has the answer.
  if (!Flush()) return false;
  pollfd descriptor{socket_, POLLIN, 0};
  return (ssl_ != nullptr && SSL_has_pending(ssl_) == 1) ||
         poll(&descriptor, 1, static_cast<int>(grace.count())) > 0;
}

size_t ConnectionStream::AwaitRequest(std::chrono::milliseconds first_byte_wait) {
  const size_t taken = bounds_.Taken();
  KeepOnly(input_.substr(std::min(input_begin_, input_.size())));
  extent_.Restart();
  bounds_.Restart();
  continue_sent_ = false;
  waits_for_bytes_ = false;
  started_ = !input_.empty();
  until_ = Clock::now() + (started_ ? read_deadline_ : first_byte_wait);
  return taken;
}

void ConnectionStream::StartDraining() {
  Flush();
  if (ssl_ != nullptr) {
    ERR_clear_error();
    SSL_shutdown(ssl_);
  }
  shutdown(socket_, SHUT_WR);
  KeepOnly(std::string());
  draining_ = true;
  drained_ = 0;
  until_ = Clock::now() + kLingerTime;
}

bool ConnectionStream::Drain() {
  char dropped[4096];
  for (;;) {
    const ssize_t count = recv(socket_, dropped, sizeof dropped, MSG_DONTWAIT);
    if (count > 0) {
      drained_ += static_cast<size_t>(count);
      if (drained_ >= kLingerBytes) return false;
      continue;
    }
    if (count < 0 && errno == EINTR) continue;
    return count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
  }
}

void ConnectionStream::MarkStarted() {
  if (started_) return;
  started_ = true;
  until_ = Clock::now() + read_deadline_;
}

void ConnectionStream::SendInterimAnswerOnce() {
  if (continue_sent_ || !extent_.ExpectsContinue()) return;
  continue_sent_ = true;
  gathered_writes_.append(kContinue);
  Flush();
}

void ConnectionStream::KeepOnly(std::string rest) {
  // The bytes kept (a next request sent with this one, rarely more than a little) are no longer
  // counted: the budget bounds what requests gather while they wait.
  gathering_.Give(counted_);
  counted_ = 0;
  input_ = std::move(rest);
  input_begin_ = 0;
}

ConnectionStream::Received ConnectionStream::Handshake() {
  if (ssl_ == nullptr) {
    ssl_ = SSL_new(tls_context_);
    if (ssl_ == nullptr || SSL_set_fd(ssl_, socket_) != 1) return Received::kError;
  }
  ERR_clear_error();
  const int result = SSL_accept(ssl_);
  if (result == 1) {
    handshake_done_ = true;
    return Received::kBytes;
  }
  switch (SSL_get_error(ssl_, result)) {
    case SSL_ERROR_WANT_READ:
      return Received::kWouldBlock;
    case SSL_ERROR_WANT_WRITE:
      wants_write_ = true;
      return Received::kWouldBlock;
    default:
      return Received::kError;
  }
}

ConnectionStream::Received ConnectionStream::ReceiveNow(char* ptr, size_t size, size_t& count) {
  if (ssl_ != nullptr) {
    ERR_clear_error();
    const int got = SSL_read(ssl_, ptr, static_cast<int>(std::min<size_t>(size, 1 << 30)));
    if (got > 0) {
      count = static_cast<size_t>(got);
      return Received::kBytes;
    }
    switch (SSL_get_error(ssl_, got)) {
      case SSL_ERROR_WANT_READ:
        return Received::kWouldBlock;
      case SSL_ERROR_WANT_WRITE:
        wants_write_ = true;
        return Received::kWouldBlock;
      case SSL_ERROR_ZERO_RETURN:
        return Received::kEnd;
      default:
        return Received::kError;
    }
  }
  for (;;) {
    const ssize_t got = recv(socket_, ptr, size, MSG_DONTWAIT);
    if (got > 0) {
      count = static_cast<size_t>(got);
      return Received::kBytes;
    }
    if (got == 0) return Received::kEnd;
    if (errno == EINTR) continue;
    return errno == EAGAIN || errno == EWOULDBLOCK ? Received::kWouldBlock : Received::kError;
  }
}

ssize_t ConnectionStream::ReceiveWaiting(char* ptr, size_t size) {
  for (;;) {
    size_t count = 0;
    wants_write_ = false;
    switch (ReceiveNow(ptr, size, count)) {
      case Received::kBytes:
        return static_cast<ssize_t>(count);
      case Received::kEnd:
        return 0;
      case Received::kError:
        return -1;
      case Received::kWouldBlock:
        // The request took too long to arrive when the deadline passes.
        if (!WaitFor(wants_write_ ? POLLOUT : POLLIN, until_)) return -1;
        break;
    }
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
  if (input_begin_ < input_.size() || (ssl_ != nullptr && SSL_pending(ssl_) > 0)) return true;
  // The client may be waiting for what was written (an interim answer) before it sends more.
  if (!Flush()) return false;
  if (waits_for_bytes_) return WaitFor(POLLIN, until_);
  pollfd descriptor{socket_, POLLIN, 0};
  return poll(&descriptor, 1, 0) > 0;
}

bool ConnectionStream::is_writable() const {
  return WaitFor(POLLOUT, Clock::now() + write_timeout_);
}

ssize_t ConnectionStream::read(char* ptr, size_t size) {
  ssize_t count = 0;
  if (input_begin_ < input_.size()) {
    const size_t taken = std::min(size, input_.size() - input_begin_);
    std::memcpy(ptr, input_.data() + input_begin_, taken);
    input_begin_ += taken;
    count = static_cast<ssize_t>(taken);
  } else {
    if (!Flush()) return -1;
    if (waits_for_bytes_) {
      count = ReceiveWaiting(ptr, size);
    } else {
      // The request was gathered whole: a read beyond it takes only what is there now, so that
      // a worker never waits for a client.
      size_t got = 0;
      const Received received = ReceiveNow(ptr, size, got);
      count = received == Received::kBytes ? static_cast<ssize_t>(got)
              : received == Received::kEnd ? 0
                                           : -1;
    }
  }
  if (count > 0 && !bounds_.Take(ptr, static_cast<size_t>(count))) return -1;
  return count;
}

ssize_t ConnectionStream::write(const char* ptr, size_t size) {
  if (write_failed_) return -1;
  // The HTTP library sends its own interim answer before it reads the body, which has come.
  if (continue_sent_ && std::string_view(ptr, size) == kContinue) {
    continue_sent_ = false;
    return static_cast<ssize_t>(size);
  }
  if (gathered_writes_.size() + size > kWriteGatherBytes && !Flush()) return -1;
  if (size > kWriteGatherBytes) return SendAll(ptr, size) ? static_cast<ssize_t>(size) : -1;
  gathered_writes_.append(ptr, size);
  return static_cast<ssize_t>(size);
}

bool ConnectionStream::Flush() const {
  if (write_failed_) return false;
  if (gathered_writes_.empty()) return true;
  const bool sent = SendAll(gathered_writes_.data(), gathered_writes_.size());
  gathered_writes_.clear();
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
      ERR_clear_error();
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
