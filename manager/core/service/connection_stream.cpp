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

#include "manager/core/service/gathered_bytes.h"
#include "manager/core/service/lingering_rest.h"
#include "manager/core/service/service_limits.h"
#include "manager/core/service/socket_address.h"
#include "manager/core/service/socket_pending.h"

namespace {

using Clock = std::chrono::steady_clock;

// The interim answer to a client that waits before it sends its body.
constexpr std::string_view kContinue = "HTTP/1.1 100 Continue\r\n\r\n";

}  // namespace

ConnectionStream::ConnectionStream(int socket, SSL_CTX* tls_context,
                                   std::chrono::milliseconds read_deadline, size_t request_min_rate,
                                   std::chrono::milliseconds handshake_timeout,
                                   std::chrono::milliseconds write_timeout, size_t largest_request,
                                   GatheringBudget::Share& share, ArrivalMeter& meter)
    : socket_(socket),
      tls_context_(tls_context),
      handshake_done_(tls_context == nullptr),
      read_deadline_(read_deadline),
      read_time_(read_deadline, request_min_rate),
      write_timeout_(write_timeout),
      until_(Clock::now() + read_deadline),
      handshake_timeout_(handshake_timeout),
      share_(share),
      meter_(meter),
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
  shutdown(socket_, SHUT_RDWR);
  close(socket_);
}

ConnectionStream::Gathered ConnectionStream::Gather() {
  wants_write_ = false;
  if (!handshake_done_) {
    // A handshake that had to make way for another, or took longer than a handshake may, ends
    // here, whatever its state.
    if (share_.Evicted() || Clock::now() >= handshake_until_) return Gathered::kClosed;
    // Gathering starts once bytes have come: the client's first handshake record.
    if (!started_) handshake_until_ = Clock::now() + handshake_timeout_;
    MarkStarted();
    const Received step = Handshake();
    if (step == Received::kWouldBlock) return Gathered::kWaiting;
    if (step != Received::kBytes) return Gathered::kClosed;
  }
  // What this gathering reads is weighed from here (the budget's rule of a request served at
  // once).
  const size_t held_before = input_.size();
  for (;;) {
    // A whole request is served at once: its bytes no longer count as arriving.
    if (extent_.Whole(input_.view())) {
      SkipEmptyLines();
      share_.GiveAll();
      return Gathered::kWhole;
    }
    SendInterimAnswerOnce();
    if (write_failed_) return Gathered::kClosed;
    // An evicted share takes nothing more: the request is refused without a read.
    if (share_.Evicted()) return Gathered::kRefused;
    // Read into a piece of the stack, so that a connection keeps only the bytes that came, in a
    // buffer the budget counts (gathered_bytes.h): what it has no room for is not kept, and the
    // request is refused.
    char piece[kGatherPiece];
    size_t count = 0;
    const Received received = ReceiveNow(piece, kGatherPiece, count);
    const bool counted = count == 0 || input_.AppendCounted(piece, count, share_);
    if (!counted && !TakeWholeAtOnce(piece, count, held_before)) return Gathered::kRefused;
    meter_.Count(count);
    if (counted) share_.Arrived(count);
    if (received == Received::kBytes) {
      MarkStarted();
      read_time_.Count(count, Clock::now());
      continue;
    }
    if (received == Received::kWouldBlock) return Gathered::kWaiting;
    // A client that left without sending a byte has nothing to be answered.
    if (input_.empty()) return Gathered::kClosed;
    SkipEmptyLines();
    share_.GiveAll();
    return Gathered::kEnded;
  }
}

bool ConnectionStream::TakeWholeAtOnce(const char* piece, size_t count, size_t held_before) {
  const size_t read = input_.size() - held_before + count;
  if (!share_.ServesAtOnce({.held_before = held_before, .read = read})) return false;
  if (input_.Append(piece, count) && extent_.Whole(input_.view())) return true;
  KeepOnly({});
  extent_.Restart();
  return false;
}

std::chrono::milliseconds ConnectionStream::TimeLeft() const {
  // A request that keeps coming at its least rate earns time by its bytes.
  const Clock::time_point request_until = started_ && !draining_ ? read_time_.Until() : until_;
  const auto until = handshake_done_ ? request_until : std::min(request_until, handshake_until_);
  const auto left = until - Clock::now();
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
  KeepOnly(input_.view().substr(std::min(input_begin_, input_.size())));
  meter_.AwaitNext();
  meter_.Count(input_.size());  // a next request sent with this one
  extent_.Restart();
  bounds_.Restart();
  continue_sent_ = false;
  started_ = !input_.empty();
  const Clock::time_point now = Clock::now();
  until_ = now + (started_ ? read_deadline_ : first_byte_wait);
  if (started_) {
    read_time_.Start(now);
    read_time_.Count(input_.size(), now);
  }
  return taken;
}

void ConnectionStream::DropGathered() {
  KeepOnly({});
  extent_.Restart();
  TlsHandshakeRecords none;
  std::swap(records_, none);
  if (ssl_ != nullptr && !handshake_done_) {
    SSL_free(ssl_);
    ssl_ = nullptr;
  }
}

void ConnectionStream::RefuseNow(const std::string& answer) {
  gathered_writes_.clear();
  const char* at = answer.data();
  size_t left = answer.size();
  while (left > 0) {
    ssize_t sent = -1;
    if (ssl_ != nullptr) {
      ERR_clear_error();
      const int count = SSL_write(ssl_, at, static_cast<int>(std::min<size_t>(left, 1 << 30)));
      if (count > 0) sent = count;
    } else {
      sent = send(socket_, at, left, MSG_DONTWAIT | MSG_NOSIGNAL);
      if (sent < 0 && errno == EINTR) continue;
    }
    // A client that takes no bytes now is not waited for.
    if (sent <= 0) {
      write_failed_ = true;
      break;
    }
    at += sent;
    left -= static_cast<size_t>(sent);
  }
  StartDraining();
}

void ConnectionStream::StartDraining() {
  Flush();
  if (ssl_ != nullptr) {
    ERR_clear_error();
    SSL_shutdown(ssl_);
  }
  shutdown(socket_, SHUT_WR);
  KeepOnly({});
  meter_.StartOver();
  draining_ = true;
  drained_ = 0;
  until_ = Clock::now() + kLingerTime;
}

bool ConnectionStream::Drain() { return DropArrivedBytes(socket_, drained_); }

void ConnectionStream::MarkStarted() {
  if (started_) return;
  started_ = true;
  const Clock::time_point now = Clock::now();
  until_ = now + read_deadline_;
  read_time_.Start(now);
}

void ConnectionStream::SendInterimAnswerOnce() {
  if (continue_sent_ || !extent_.ExpectsContinue()) return;
  continue_sent_ = true;
  gathered_writes_.append(kContinue);
  Flush();
}

void ConnectionStream::SkipEmptyLines() {
  // The library has read none of the request yet: it starts where the extent does.
  input_begin_ = extent_.LeadingBytes();
}

void ConnectionStream::KeepOnly(std::string_view rest) {
  // The bytes kept (a next request sent with this one, rarely more than a little) are no longer
  // counted: the budget bounds what requests gather while they wait.
  share_.GiveAll();
  input_.KeepOnly(rest);
  input_begin_ = 0;
}

ConnectionStream::Received ConnectionStream::Handshake() {
  for (;;) {
    if (ssl_ != nullptr) {
      ERR_clear_error();
      // What the server has sent so far: its turn is over only once it spoke.
      const uint64_t written_before = BIO_number_written(SSL_get_wbio(ssl_));
      const int result = SSL_accept(ssl_);
      records_.SetTls13(SSL_version(ssl_) == TLS1_3_VERSION);
      if (result == 1) {
        handshake_done_ = true;
        // From now on the session reads the socket itself; its handshake state is gone.
        SSL_set0_rbio(ssl_, BIO_new_socket(socket_, BIO_NOCLOSE));
        share_.EndHandshake();
        // The request's bytes are weighed apart, and its client has its turn from now.
        meter_.AwaitNext();
        return Received::kBytes;
      }
      switch (SSL_get_error(ssl_, result)) {
        case SSL_ERROR_WANT_READ:
          // The records handed over are used up. The client's turn begins when the server's
          // flight went out, not with every record it sends (a flight dripped a record at a
          // time buys no renewed wait).
          if (BIO_number_written(SSL_get_wbio(ssl_)) != written_before) meter_.ClientsTurn();
          break;
        case SSL_ERROR_WANT_WRITE:
          wants_write_ = true;
          return Received::kWouldBlock;
        default:
          return Received::kError;
      }
    }
    const Received handed = HandOverRecords();
    if (handed != Received::kBytes) return handed;
  }
}

ConnectionStream::Received ConnectionStream::HandOverRecords() {
  for (;;) {
    const size_t due = records_.Due();
    if (due == 0) return Received::kError;
    const size_t wanted = BytesAtHand(std::min(due, kGatherPiece));
    // The hello's bytes too: a handshake short of room ends the oldest unfinished one.
    if (!share_.TakeHandshake(wanted)) return Received::kError;
    char piece[kGatherPiece];
    size_t count = 0;
    const Received received = ReceiveNow(piece, wanted, count);
    share_.Give(wanted - count);
    if (received != Received::kBytes) return received;
    meter_.Count(count);
    const TlsHandshakeRecords::State state = records_.Add(piece, count);
    if (state == TlsHandshakeRecords::State::kRefused) return Received::kError;
    if (state == TlsHandshakeRecords::State::kMore) continue;
    if (ssl_ == nullptr) {
      // The hello is whole: the session starts, counted as what a handshake may hold.
      if (!share_.TakeHandshake(kHandshakeBytes)) return Received::kError;
      ssl_ = SSL_new(tls_context_);
      if (ssl_ == nullptr) return Received::kError;
      SSL_set_bio(ssl_, nullptr, BIO_new_socket(socket_, BIO_NOCLOSE));
    }
    const std::string records = records_.Take();
    share_.Give(records.size());
    // The records go to the session through a buffer of their own, freed once it is read.
    BIO* in = SSL_get_rbio(ssl_);
    if (in == nullptr || BIO_ctrl_pending(in) == 0) {
      in = BIO_new(BIO_s_mem());
      if (in == nullptr) return Received::kError;
      BIO_set_mem_eof_return(in, -1);
      SSL_set0_rbio(ssl_, in);
    }
    if (BIO_write(in, records.data(), static_cast<int>(records.size())) !=
        static_cast<int>(records.size())) {
      return Received::kError;
    }
    return Received::kBytes;
  }
}

size_t ConnectionStream::BytesAtHand(size_t most) const {
  size_t at_hand = PendingBytes(socket_);
  if (ssl_ != nullptr && handshake_done_) at_hand += static_cast<size_t>(SSL_pending(ssl_));
  return std::clamp<size_t>(at_hand, 1, std::max<size_t>(most, 1));
}

ConnectionStream::Received ConnectionStream::ReceiveNow(char* ptr, size_t size, size_t& count) {
  // During the handshake its records are read from the socket as they are.
  if (ssl_ != nullptr && handshake_done_) {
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
    // The request was gathered whole: a read beyond it takes only what is there now, so that a
    // worker never waits for a client.
    size_t got = 0;
    const Received received = ReceiveNow(ptr, size, got);
    count = received == Received::kBytes ? static_cast<ssize_t>(got)
            : received == Received::kEnd ? 0
                                         : -1;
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
