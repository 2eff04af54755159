#include "drip_mode.h"

#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "hold_mode.h"
#include "support/client_hello.h"

namespace {

using Clock = std::chrono::steady_clock;

// A request head long enough to drip on for minutes at any period a test uses: every byte after
// the first ones keeps it partial.
std::string HttpHead() {
  return "POST / HTTP/1.1\r\nHost: x\r\nX-Drip: " + std::string(100'000, 'd');
}

// A SOCKET frame's head announcing a packet of 100,000 bytes, and the packet: the drips finish
// the head and then go on inside the packet.
std::string SocketFrame() { return SocketFrameHead(100'000) + std::string(100'000, 'd'); }

// What each kind of connection drips, and how many of its bytes it sends at once first: a TLS
// hello's first 64 bytes, a request head's first 120, a frame head's first 4.
struct DripUnit {
  std::string bytes;
  size_t first_bytes;
};

DripUnit UnitOf(const std::string& kind) {
  if (kind == "tls") {
    SSL_CTX* tls = SSL_CTX_new(TLS_client_method());
    std::string hello = ClientHello(tls);
    SSL_CTX_free(tls);
    return {hello, std::min<size_t>(hello.size() / 2, 64)};
  }
  if (kind == "socket") return {SocketFrame(), 4};
  return {HttpHead(), 120};
}

struct Drip {
  int fd = -1;
  size_t sent = 0;
  Clock::time_point next;
};

// Opens the connection and sends its first bytes; false when it could not.
bool Open(Drip& drip, const std::string& unit, size_t first_bytes, int port,
          const std::string& from) {
  drip.fd = ConnectFrom(from, port);
  if (drip.fd < 0) return false;
  drip.sent = 0;
  const ssize_t n = send(drip.fd, unit.data(), first_bytes, MSG_NOSIGNAL | MSG_DONTWAIT);
  if (n > 0) drip.sent = static_cast<size_t>(n);
  return n > 0;
}

bool InputEnded() {
  pollfd input{STDIN_FILENO, POLLIN, 0};
  if (poll(&input, 1, 0) <= 0) return false;
  char ignored[64];
  return read(STDIN_FILENO, ignored, sizeof ignored) <= 0;
}

}  // namespace

int DripConnections(int argc, char** argv) {
  if (argc < 8 || argc > 9) return 2;
  const std::string kind = argv[2];
  const int port = std::atoi(argv[3]);
  const size_t count = std::strtoul(argv[4], nullptr, 10);
  const size_t first = std::strtoul(argv[5], nullptr, 10);
  const size_t addresses = std::strtoul(argv[6], nullptr, 10);
  const auto period = std::chrono::milliseconds(std::atoi(argv[7]));
  const DripUnit drip_unit = UnitOf(kind);
  const std::string& unit = drip_unit.bytes;
  const size_t first_bytes = argc == 9 ? std::strtoul(argv[8], nullptr, 10) : drip_unit.first_bytes;
  RaiseDescriptorLimit();
  signal(SIGPIPE, SIG_IGN);

  // Opened by a few threads; the bytes of each connection due at its own phase of the period.
  std::vector<Drip> drips(count);
  std::atomic<size_t> opened{0};
  std::vector<std::thread> openers;
  constexpr size_t kOpeners = 4;
  const auto start = Clock::now();
  for (size_t t = 0; t < kOpeners; ++t) {
    openers.emplace_back([&, t] {
      for (size_t i = t; i < count; i += kOpeners) {
        if (!Open(drips[i], unit, first_bytes, port, LoopbackAddress(first + i % addresses))) {
          continue;
        }
        drips[i].next = start + period * (i + 1) / count;
        opened.fetch_add(1);
      }
    });
  }
  for (std::thread& opener : openers) opener.join();
  std::printf("held %zu\n", opened.load());
  std::fflush(stdout);

  // Every 10 ms: a byte on each connection whose time has come; a connection the service ended
  // (or whose unit is all sent) is opened again at once.
  size_t reopened = 0, bytes = 0, failed = 0;
  ServiceEnds ends;
  while (!InputEnded()) {
    const auto now = Clock::now();
    for (size_t i = 0; i < count; ++i) {
      Drip& drip = drips[i];
      if (drip.fd >= 0 && drip.next > now) continue;
      if (drip.fd >= 0 && !EndedByService(drip.fd, kind == "tls" ? nullptr : &ends) &&
          drip.sent < unit.size()) {
        if (send(drip.fd, unit.data() + drip.sent, 1, MSG_NOSIGNAL | MSG_DONTWAIT) == 1) {
          ++drip.sent;
          ++bytes;
          drip.next += period;
          continue;
        }
      }
      if (drip.fd >= 0) close(drip.fd);
      drip.fd = -1;
      if (Open(drip, unit, first_bytes, port, LoopbackAddress(first + i % addresses))) {
        ++reopened;
      } else {
        ++failed;
      }
      drip.next = Clock::now() + period;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  size_t open = 0;
  for (Drip& drip : drips) {
    if (drip.fd < 0) continue;
    if (!EndedByService(drip.fd)) ++open;
    close(drip.fd);
  }
  std::printf("reopened %zu; failed %zu; dripped %zu bytes (%.0f B/s); still open %zu\n", reopened,
              failed, bytes, bytes / seconds, open);
  // Over TLS the bytes that came may be the handshake's, not an answer.
  if (kind != "tls") std::printf("ended: %s\n", ends.Text().c_str());
  return opened.load() == count ? 0 : 1;
}
