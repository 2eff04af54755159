#include "hold_mode.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "support/client_hello.h"

namespace {

// The starts of requests that the partial connections send, two of each kind: one stops inside
// the header (or the handshake), one inside the body (or packet).
const char kHttpHeadStart[] = "POST / HTTP/1.1\r\nHost: x\r\nContent-";
const char kHttpBodyStart[] = "POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 100\r\n\r\n<r";
const char kSocketHeaderStart[] = "0000";
const char kSocketPacketStart[] = "00000100<r";
// The first bytes of a TLS hello announcing 131,396 bytes (the most the TLS library takes), and
// 8,000, and nothing after them.
const unsigned char kLargeHelloHeader[] = {0x16, 0x03, 0x01, 0x00, 0x04, 0x01, 0x02, 0x01, 0x44};
const unsigned char kHelloHeader[] = {0x16, 0x03, 0x01, 0x00, 0x04, 0x01, 0x00, 0x1f, 0x40};
// What the slow senders send, a byte a second: more than a test lasts.
const char kHttpSlow[] = "POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 100000\r\n\r\n";
const char kSocketSlow[] = "00100000<r n=\"slow\"/>";

constexpr size_t kOpeners = 4;

struct Held {
  int fd = -1;
  std::chrono::steady_clock::time_point opened;
  std::string due;  // a whole request to be written a moment after the connect
  SSL* ssl = nullptr;
  // Over TLS: a session ticket came, which the service sends once it has ended its handshake.
  bool ticket = false;
  // A whole request over TLS: its handshake is driven without blocking, and its answer is read
  // through the session (the service's session tickets are no answer).
  bool whole_tls = false;
  bool handshaking = false;
  // Whether its client's handshake ended only after the service had ended the connection.
  bool shaken_after_end = false;
  std::string slow_bytes;  // empty for a partial connection
  size_t sent = 0;
};

}  // namespace

int ConnectFrom(const std::string& from, int port) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in local{};
  local.sin_family = AF_INET;
  inet_pton(AF_INET, from.c_str(), &local.sin_addr);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
      connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    if (fd >= 0) close(fd);
    return -1;
  }
  // Bounds the blocking handshake of a TLS connection.
  timeval timeout{10, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  // The handshake's small writes go out at once, not after the server's delayed acknowledgement.
  const int on = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  return fd;
}

namespace {

// Whether the service's end of the connection has come (its close, whatever came before it).
bool EndCame(int fd) {
  pollfd descriptor{fd, POLLRDHUP, 0};
  return poll(&descriptor, 1, 0) > 0 && (descriptor.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
}

void SetNonBlocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL, 0) | O_NONBLOCK); }
void SetBlocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL, 0) & ~O_NONBLOCK); }

bool SendPlain(int fd, const std::string& bytes) {
  return send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
}

bool SendOne(Held& held) {
  const char byte = held.slow_bytes[held.sent];
  const bool sent = held.ssl != nullptr ? SSL_write(held.ssl, &byte, 1) == 1
                                        : send(held.fd, &byte, 1, MSG_NOSIGNAL) == 1;
  if (sent) ++held.sent;
  return sent;
}

// A request whose body has `bytes` bytes, less its last byte.
std::string LargePartialRequest(const std::string& kind, size_t bytes) {
  std::string request;
  if (kind == "socket") {
    request = SocketFrameHead(bytes);
  } else {
    request = "POST / HTTP/1.1\r\nHost: x\r\nContent-Length: " + std::to_string(bytes) + "\r\n\r\n";
  }
  return request + std::string(bytes - 1, 'b');
}

// A whole request of `bytes` bytes in all, its head included (its body at least a byte).
std::string WholeRequest(const std::string& kind, size_t bytes) {
  // The length's digits are part of the head: settled in a few rounds.
  size_t body = 1;
  for (int round = 0; round < 3; ++round) {
    const size_t head = LargePartialRequest(kind, body).size() + 1 - body;
    body = bytes > head ? bytes - head : 1;
  }
  return LargePartialRequest(kind, body) + "b";
}

bool SendAllOf(Held& held, const std::string& bytes) {
  if (held.ssl == nullptr) return SendPlain(held.fd, bytes);
  return SSL_write(held.ssl, bytes.data(), static_cast<int>(bytes.size())) ==
         static_cast<int>(bytes.size());
}

// Whether a TLS call that returned `result` (0 or less) left the connection waiting for more;
// otherwise the service ended it, counted as reset or as closed with nothing.
bool TlsWaits(SSL* ssl, int result, ServiceEnds& ends) {
  const int error_number = errno;
  const int error = SSL_get_error(ssl, result);
  if (error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE) return true;
  ++(error == SSL_ERROR_SYSCALL && error_number == ECONNRESET ? ends.reset : ends.closed);
  return false;
}

// Takes a whole TLS connection a step on, once its socket is ready: its handshake, then its
// answer. Whether the service ended it (a handshake it ended counts as a connection closed
// with nothing or reset, as a plain one does), counted in `ends`.
bool WholeTlsEnded(Held& held, ServiceEnds& ends) {
  if (held.handshaking) {
    const int done = SSL_connect(held.ssl);
    if (done == 1) {
      held.handshaking = false;
      // A TLS 1.3 client's handshake ends once it wrote its last flight, which may come after the
      // service's end.
      held.shaken_after_end = EndCame(held.fd);
    }
    return done != 1 && !TlsWaits(held.ssl, done, ends);
  }
  char bytes[4096];
  const int n = SSL_read(held.ssl, bytes, sizeof bytes);
  if (n > 0) ++ends.answered;
  return n > 0 || !TlsWaits(held.ssl, n, ends);
}

// Readies a whole request over TLS: its handshake, hello first, is driven on as the socket
// allows (a service that ends it then is counted), the request due once it is done.
void StartWholeOverTls(Held& held, SSL_CTX* tls, std::string request) {
  held.ssl = SSL_new(tls);
  SSL_set_fd(held.ssl, held.fd);
  SSL_set_app_data(held.ssl, &held.ticket);
  SetNonBlocking(held.fd);
  held.whole_tls = true;
  held.handshaking = true;
  held.due = std::move(request);
}

// What a held connection waits for: to write its TLS hello, or what else its session wants to
// write, or to read.
short AwaitedEvents(const Held& held) {
  const bool writes = held.ssl != nullptr && (SSL_in_before(held.ssl) || SSL_want_write(held.ssl));
  return writes ? POLLOUT : POLLIN;
}

// Writes a whole request once it is due (over TLS once its handshake is done), in one write; not
// once the service has ended the connection (the end is then read and counted).
void WriteIfDue(Held& held, std::chrono::steady_clock::time_point now, int after_ms) {
  if (held.due.empty() || held.handshaking ||
      now - held.opened < std::chrono::milliseconds(after_ms) || EndCame(held.fd)) {
    return;
  }
  // The connection reads without blocking; its request is written whole however the socket fills.
  if (held.whole_tls) SetBlocking(held.fd);
  SendAllOf(held, held.due);
  if (held.whole_tls) SetNonBlocking(held.fd);
  held.due.clear();
}

// Opens connection i and sends its first bytes (with body_bytes, a partial connection sends a
// request of that body less its last byte); false when it could not.
bool Open(Held& held, const std::string& kind, int port, const std::string& from, bool slow,
          size_t i, SSL_CTX* tls, const std::string& hello, size_t body_bytes, int whole_after_ms) {
  held.fd = ConnectFrom(from, port);
  if (held.fd < 0) return false;
  held.opened = std::chrono::steady_clock::now();
  if (whole_after_ms >= 0 && kind == "tls") {
    StartWholeOverTls(held, tls, WholeRequest(kind, body_bytes));
    return true;
  }
  if (whole_after_ms > 0) {
    held.due = WholeRequest(kind, body_bytes);
    return true;
  }
  if (whole_after_ms == 0) return SendAllOf(held, WholeRequest(kind, body_bytes));
  if (kind == "silent") return true;
  if (kind == "hello-header") {
    return SendPlain(held.fd,
                     std::string(std::begin(kLargeHelloHeader), std::end(kLargeHelloHeader)));
  }
  if (kind == "hello-start") {
    return SendPlain(held.fd, std::string(std::begin(kHelloHeader), std::end(kHelloHeader)));
  }
  if (kind == "hello") return SendPlain(held.fd, hello);
  const bool in_body = body_bytes > 0 || i % 2 == 1;
  if (kind == "tls" && (slow || in_body)) {
    held.ssl = SSL_new(tls);
    SSL_set_fd(held.ssl, held.fd);
    SSL_set_app_data(held.ssl, &held.ticket);
    if (SSL_connect(held.ssl) != 1) return false;
    if (body_bytes > 0 && !slow) {
      // The service may refuse the request before it is all sent: the connection was held.
      SendAllOf(held, LargePartialRequest(kind, body_bytes));
      SetNonBlocking(held.fd);
      return true;
    }
    SetNonBlocking(held.fd);
    if (!slow) return SSL_write(held.ssl, kHttpBodyStart, sizeof kHttpBodyStart - 1) > 0;
  }
  if (slow) {
    held.slow_bytes = kind == "socket" ? kSocketSlow : kHttpSlow;
    return SendOne(held);
  }
  if (body_bytes > 0) {
    SendAllOf(held, LargePartialRequest(kind, body_bytes));
    return true;
  }
  if (kind == "tls") return SendPlain(held.fd, hello.substr(0, hello.size() / 2));
  if (kind == "socket")
    return SendPlain(held.fd, in_body ? kSocketPacketStart : kSocketHeaderStart);
  return SendPlain(held.fd, in_body ? kHttpBodyStart : kHttpHeadStart);
}

}  // namespace

std::string SocketFrameHead(size_t packet_bytes) {
  char head[16];
  std::snprintf(head, sizeof head, "%-8zu", packet_bytes);
  return head;
}

std::string LoopbackAddress(size_t number) {
  return "127." + std::to_string(number >> 16 & 0xff) + "." + std::to_string(number >> 8 & 0xff) +
         "." + std::to_string(number & 0xff);
}

std::string ServiceEnds::Text() const {
  std::string text = "answered " + std::to_string(answered) + ", closed with nothing " +
                     std::to_string(closed) + " (" + std::to_string(closed_late) +
                     " a second or more after the connect), reset " + std::to_string(reset);
  if (whole) {
    text += "; of those closed: before their turn's bytes came " + std::to_string(before_bytes) +
            " (in the TLS handshake " + std::to_string(in_handshake) + ", their shortest turn " +
            std::to_string(shortest_turn_ms) + " ms), after their request came " +
            std::to_string(after_request);
  }
  if (came > 0) {
    text += ", " + std::to_string(came) + " after their bytes came (" +
            std::to_string(came_in_handshake) + " in the service's TLS handshake)";
  }
  return text;
}

ServiceEnds& ServiceEnds::operator+=(const ServiceEnds& other) {
  answered += other.answered;
  closed += other.closed;
  closed_late += other.closed_late;
  reset += other.reset;
  whole = whole || other.whole;
  before_bytes += other.before_bytes;
  in_handshake += other.in_handshake;
  after_request += other.after_request;
  if (other.shortest_turn_ms >= 0 &&
      (shortest_turn_ms < 0 || other.shortest_turn_ms < shortest_turn_ms)) {
    shortest_turn_ms = other.shortest_turn_ms;
  }
  came += other.came;
  came_in_handshake += other.came_in_handshake;
  return *this;
}

bool EndedByService(int fd, ServiceEnds* ends) {
  char bytes[4096];
  const ssize_t n = recv(fd, bytes, sizeof bytes, MSG_DONTWAIT);
  const bool ended = n >= 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
  if (ended && ends != nullptr) ++(n > 0 ? ends->answered : n == 0 ? ends->closed : ends->reset);
  return ended;
}

namespace {

// Reads all that came without waiting; true while the connection is still open.
bool OpenAfterReading(int fd) {
  char bytes[4096];
  ssize_t n = 0;
  while ((n = recv(fd, bytes, sizeof bytes, MSG_DONTWAIT)) > 0) {
  }
  return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
}

// Whether the service ended a TLS connection that holds part of a request (or sends it slowly),
// read through its session without waiting: its session tickets are no answer, the service's
// bytes (its refusal) are.
bool HeldTlsEnded(Held& held, ServiceEnds& ends) {
  char bytes[4096];
  const int n = SSL_read(held.ssl, bytes, sizeof bytes);
  if (n > 0) ++ends.answered;
  return n > 0 || !TlsWaits(held.ssl, n, ends);
}

// Whether the service ended a held connection, counted in `ends`. Over TLS the service sends its
// session tickets once the handshake is done: only its answer or the end of the stream end it.
bool HeldEndedByService(Held& held, ServiceEnds& ends) {
  if (held.whole_tls) return WholeTlsEnded(held, ends);
  return held.ssl != nullptr ? HeldTlsEnded(held, ends) : EndedByService(held.fd, &ends);
}

// Whether the service's system had acknowledged every byte the connection sent: its send queue
// (bytes not sent yet and bytes not acknowledged) is empty.
bool BytesCame(int fd) {
  int queued = 0;
  return ioctl(fd, SIOCOUTQ, &queued) == 0 && queued == 0;
}

// Notes a session ticket on the connection whose `ticket` flag is the session's application
// data; the ticket itself is not kept.
int NoteTicket(SSL* ssl, SSL_SESSION*) {
  if (auto* ticket = static_cast<bool*>(SSL_get_app_data(ssl))) *ticket = true;
  return 0;
}

// Counts how a whole request's connection that the service closed with nothing was ended, from
// what the system knows of it. Bytes written after the service's end are answered by the
// system with a reset, which leaves the connection closed; bytes that came before it are either
// read by the service or reset with the end (counted as reset, not here). So a connection not
// closed by such a reset, its request written, had its request come; any other was ended before
// the bytes of its turn came. For one ended in its TLS handshake, its turn is measured from the
// arrival of the service's flight to the arrival of its end, as the system stamped them (to its
// clock's tick).
void CountClosedWhole(const Held& held, ServiceEnds& ends) {
  tcp_info info{};
  socklen_t size = sizeof info;
  const bool known = getsockopt(held.fd, IPPROTO_TCP, TCP_INFO, &info, &size) == 0;
  const bool written_after_end = known && info.tcpi_state == TCP_CLOSE;
  if (held.due.empty() && !written_after_end) {
    ++ends.after_request;
    return;
  }
  ++ends.before_bytes;
  if (!held.whole_tls || !(held.handshaking || held.shaken_after_end)) return;
  ++ends.in_handshake;
  // Its turn began as the service's flight went out and the service sent nothing after it (a
  // handshake ended in its course gets no closing alert).
  if (!known) return;
  const long turn = static_cast<long>(info.tcpi_last_data_recv) -
                    static_cast<long>(info.tcpi_last_ack_recv);
  if (ends.shortest_turn_ms < 0 || turn < ends.shortest_turn_ms) ends.shortest_turn_ms = turn;
}

void Close(Held& held) {
  if (held.ssl != nullptr) SSL_free(held.ssl);
  if (held.fd >= 0) close(held.fd);
  held = Held{};
}

bool InputEnded(int wait_ms) {
  pollfd input{STDIN_FILENO, POLLIN, 0};
  if (poll(&input, 1, wait_ms) <= 0) return false;
  char ignored[64];
  return read(STDIN_FILENO, ignored, sizeof ignored) <= 0;
}

}  // namespace

void RaiseDescriptorLimit() {
  rlimit limit{};
  getrlimit(RLIMIT_NOFILE, &limit);
  limit.rlim_cur = limit.rlim_max;
  setrlimit(RLIMIT_NOFILE, &limit);
}

int HoldConnections(int argc, char** argv) {
  if (argc < 8 || argc > 10) return 2;
  const std::string kind = argv[2];
  const int port = std::atoi(argv[3]);
  const size_t partial = std::strtoul(argv[4], nullptr, 10);
  const size_t slow = std::strtoul(argv[5], nullptr, 10);
  const int first = std::atoi(argv[6]);
  const int addresses = std::atoi(argv[7]);
  const size_t body_bytes = argc >= 9 ? std::strtoul(argv[8], nullptr, 10) : 0;
  // An attacker's way: a partial connection that the service ends is opened again at once. With
  // whole, each sends a whole request of <body bytes> in all and is opened again once answered;
  // with whole:<ms>, it writes its request that long after its connect (a client whose own
  // loop lags, or that thinks first).
  const std::string way = argc == 10 ? argv[9] : "";
  const bool whole = way.rfind("whole", 0) == 0;
  const int whole_after_ms = !whole ? -1 : way.size() > 6 ? std::atoi(way.c_str() + 6) : 0;
  const bool reopen = whole || way == "reopen";
  RaiseDescriptorLimit();
  // A connection the service closed fails its writes rather than ending this process.
  signal(SIGPIPE, SIG_IGN);
  SSL_CTX* tls = SSL_CTX_new(TLS_client_method());
  SSL_CTX_set_verify(tls, SSL_VERIFY_NONE, nullptr);
  // The session tickets tell a connection whose handshake the service ended.
  SSL_CTX_set_session_cache_mode(tls, SSL_SESS_CACHE_CLIENT | SSL_SESS_CACHE_NO_INTERNAL_STORE);
  SSL_CTX_sess_set_new_cb(tls, NoteTicket);
  const std::string hello = ClientHello(tls);

  // A few threads open them, each every kOpeners-th: TLS handshakes one after another would take
  // longer than a test should.
  std::vector<Held> held(partial + slow);
  std::atomic<size_t> opened{0};
  std::vector<std::thread> openers;
  for (size_t t = 0; t < kOpeners; ++t) {
    openers.emplace_back([&, t] {
      for (size_t i = t; i < held.size(); i += kOpeners) {
        const std::string from =
            LoopbackAddress(static_cast<size_t>(first) + i % static_cast<size_t>(addresses));
        if (!Open(held[i], kind, port, from, i >= partial, i, tls, hello, body_bytes,
                  whole_after_ms)) {
          std::fprintf(stderr, "connection %zu from %s could not be opened\n", i, from.c_str());
          return;
        }
        opened.fetch_add(1);
      }
    });
  }
  for (std::thread& opener : openers) opener.join();
  std::printf("held %zu\n", opened.load());
  std::fflush(stdout);
  // A byte a second on each slow connection until the test ends the hold; with reopen, the
  // partial connections the service ended are opened again, every 100 ms (whole requests: each
  // of the opening threads keeps its own connections coming, as soon as each is answered).
  size_t reopened = 0;
  ServiceEnds ends;
  ends.whole = whole;
  const auto reopen_ended = [&](size_t i, ServiceEnds& seen) {
    const size_t closed = seen.closed;
    const size_t reset = seen.reset;
    if (!HeldEndedByService(held[i], seen)) return false;
    if (seen.closed > closed &&
        std::chrono::steady_clock::now() - held[i].opened >= std::chrono::seconds(1)) {
      ++seen.closed_late;
    }
    if (seen.closed > closed && whole) CountClosedWhole(held[i], seen);
    if ((seen.closed > closed || seen.reset > reset) && held[i].due.empty() &&
        BytesCame(held[i].fd)) {
      ++seen.came;
      if (held[i].ssl != nullptr && !held[i].ticket) ++seen.came_in_handshake;
    }
    Close(held[i]);
    const std::string from =
        LoopbackAddress(static_cast<size_t>(first) + i % static_cast<size_t>(addresses));
    return Open(held[i], kind, port, from, false, i, tls, hello, body_bytes, whole_after_ms);
  };
  if (whole) {
    std::atomic<bool> ended{false};
    std::vector<ServiceEnds> seen(kOpeners);
    std::vector<size_t> opened_again(kOpeners, 0);
    std::vector<std::thread> keepers;
    for (size_t t = 0; t < kOpeners; ++t) {
      keepers.emplace_back([&, t] {
        std::vector<pollfd> descriptors;
        std::vector<size_t> index;
        while (!ended.load()) {
          descriptors.clear();
          index.clear();
          const auto now = std::chrono::steady_clock::now();
          for (size_t i = t; i < partial; i += kOpeners) {
            if (held[i].fd < 0) continue;
            WriteIfDue(held[i], now, whole_after_ms);
            descriptors.push_back({held[i].fd, AwaitedEvents(held[i]), 0});
            index.push_back(i);
          }
          if (poll(descriptors.data(), descriptors.size(), 10) <= 0) continue;
          for (size_t k = 0; k < descriptors.size(); ++k) {
            if (descriptors[k].revents != 0 && reopen_ended(index[k], seen[t])) ++opened_again[t];
          }
        }
      });
    }
    while (!InputEnded(1000)) {
    }
    ended.store(true);
    for (std::thread& keeper : keepers) keeper.join();
    for (size_t t = 0; t < kOpeners; ++t) {
      reopened += opened_again[t];
      ends += seen[t];
    }
  }
  for (int tick = 1; !whole && !InputEnded(reopen ? 100 : 1000); ++tick) {
    for (size_t i = 0; reopen && i < partial; ++i) {
      if (reopen_ended(i, ends)) ++reopened;
    }
    if (reopen && tick % 10 != 0) continue;
    for (size_t i = partial; i < held.size(); ++i) {
      if (held[i].fd >= 0 && held[i].sent < held[i].slow_bytes.size()) SendOne(held[i]);
    }
  }
  if (reopen) std::printf("reopened %zu (%s)\n", reopened, ends.Text().c_str());
  int open = 0;
  for (size_t i = 0; i < held.size(); ++i) {
    if (held[i].fd < 0) continue;
    // Open: what the server sent (a TLS session's tickets) is followed by no end of the stream.
    if (OpenAfterReading(held[i].fd)) ++open;
    if (held[i].ssl != nullptr) SSL_free(held[i].ssl);
    close(held[i].fd);
  }
  SSL_CTX_free(tls);
  std::printf("still open %d\n", open);
  return opened.load() == held.size() ? 0 : 1;
}
