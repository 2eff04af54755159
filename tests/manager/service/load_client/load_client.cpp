// A client of the request services for the connection tests, run as a separate process (so that
// its descriptors do not count against the service's process):
//
//   manager_load_client <port> <connections> <slow senders>
//
// Opens every connection at once (raising its descriptor limit first), sends each a whole POST
// whose body is "<r n=\"<i>\"/>", and the slow senders a request one byte every 200 ms. Prints
// "answered <k> of <connections>; slow dropped <d> of <s>" and ends with 0 when every well-formed
// request got status 200 and its own body back in the answer, and every slow sender was dropped.
//
//   manager_load_client idle <port> <connections>
//
// Opens the connections and sends nothing on them; prints "held <n>" once they are open, holds
// them until its standard input ends, then prints "still open <k>" (those the server had not
// closed) and ends with 0 when all were opened.
//
//   manager_load_client hold <http|socket|tls> <port> <partial> <slow> <first> <addresses>
//                             [<body bytes> [reopen|whole[:<ms>]]]
//
// The same for connections that start a request and stop (inside the header or handshake, or
// inside the body or packet, in turn; with <body bytes>, all of them one byte before the end of
// a body of that size), and slow senders that send a request a byte a second (over TLS after a
// whole handshake), from the loopback addresses <first> places after 127.0.0.0 on (127.0.0.2,
// ...; 127.0.1.4 is the 260th), <addresses> of them in turn (hold_mode.h); with reopen, a
// partial connection that the service ends is opened again at once (within 100 ms), and the end
// prints how many were, and over plain connections how the service ended them (with an answer,
// closed with nothing, reset). With whole (kinds http, socket and tls), every connection sends a
// whole request of <body bytes> in all, in one write (with :<ms>, that long after its connect;
// over TLS once its handshake is done, too), and is opened again once the service ended it
// (within 10 ms); the end prints how the service ended them, over TLS as well (a handshake it
// ended counted as closed with nothing or reset, its session tickets not as an answer). The kinds
// hello-header and hello-start send only the 9 bytes of a TLS hello's record and handshake header,
// announcing a hello of 131,396 and of 8,000 bytes; the kind hello sends a whole hello and nothing
// after it (a handshake left unfinished); the kind silent sends nothing (with reopen, a churn of
// silent connections).
//
//   manager_load_client drip <http|tls|socket> <port> <connections> <first> <addresses>
//                            <period ms> [<first bytes>]
//
// Connections that send the first bytes of a TLS hello (64 by default), of a request's head (120)
// or of a SOCKET frame's 8-byte head (4; the drips go on into its packet), then one more byte every
// period, each at its own phase, from the loopback addresses <first> places after 127.0.0.0 on; a
// connection the service ends is opened again at once. Prints "held <n>" once they are open and,
// when standard input ends, how many were opened again, the bytes dripped, how many were still
// open and, over plain connections, how the service ended them (drip_mode.h).
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "drip_mode.h"
#include "hold_mode.h"

namespace {

struct Connection {
  int fd = -1;
  std::string request;
  size_t sent = 0;
  std::string answer;
  bool done = false;
  bool slow = false;
};

int Connect(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    if (fd >= 0) close(fd);
    return -1;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL, 0) | O_NONBLOCK);
  return fd;
}

int HoldIdle(int port, int count) {
  RaiseDescriptorLimit();
  std::vector<int> held;
  for (int i = 0; i < count; ++i) {
    const int fd = Connect(port);
    if (fd < 0) {
      std::fprintf(stderr, "connection %d could not be opened\n", i);
      break;
    }
    held.push_back(fd);
  }
  std::printf("held %zu\n", held.size());
  std::fflush(stdout);
  char ignored[64];
  while (read(STDIN_FILENO, ignored, sizeof ignored) > 0) {
  }
  int open = 0;
  for (const int fd : held) {
    char byte = 0;
    const ssize_t n = recv(fd, &byte, 1, MSG_DONTWAIT);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) ++open;
    close(fd);
  }
  std::printf("still open %d\n", open);
  return static_cast<int>(held.size()) == count ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "hold") {
    return HoldConnections(argc, argv);
  }
  if (argc > 1 && std::string(argv[1]) == "drip") {
    return DripConnections(argc, argv);
  }
  if (argc == 4 && std::string(argv[1]) == "idle") {
    return HoldIdle(std::atoi(argv[2]), std::atoi(argv[3]));
  }
  if (argc != 4) {
    std::fprintf(
        stderr,
        "usage: manager_load_client <port> <connections> <slow senders>\n"
        "       manager_load_client idle <port> <connections>\n"
        "       manager_load_client hold <http|socket|tls|hello-header|hello-start|hello|silent> "
        "<port> <partial> <slow> <first> <addresses> [<body bytes> [reopen|whole[:<ms>]]]\n"
        "       manager_load_client drip <http|tls|socket> <port> <connections> <first> "
        "<addresses> <period ms> [<first bytes>]\n");
    return 2;
  }
  const int port = std::atoi(argv[1]);
  const int count = std::atoi(argv[2]);
  const int slow_count = std::atoi(argv[3]);
  RaiseDescriptorLimit();

  std::vector<Connection> connections(static_cast<size_t>(count + slow_count));
  for (size_t i = 0; i < connections.size(); ++i) {
    Connection& c = connections[i];
    c.slow = static_cast<int>(i) >= count;
    const std::string body = "<r n=\"" + std::to_string(i) + "\"/>";
    c.request = "POST / HTTP/1.1\r\nHost: localhost\r\nConnection: close\r\nContent-Length: " +
                std::to_string(body.size()) + "\r\n\r\n" + body;
    c.fd = Connect(port);
    if (c.fd < 0) {
      std::fprintf(stderr, "connection %zu could not be opened\n", i);
      return 1;
    }
    // The first bytes go out at once: a new connection is given the read time-out for its first
    // byte, and opening all of them may take longer than that on a busy machine.
    const ssize_t n = send(c.fd, c.request.data(), c.slow ? 1 : c.request.size(), MSG_NOSIGNAL);
    if (n > 0) c.sent = static_cast<size_t>(n);
  }

  using Clock = std::chrono::steady_clock;
  const auto until = Clock::now() + std::chrono::seconds(120);
  auto next_slow_byte = Clock::now();
  size_t open = connections.size();
  while (open > 0 && Clock::now() < until) {
    const bool slow_turn = Clock::now() >= next_slow_byte;
    if (slow_turn) next_slow_byte = Clock::now() + std::chrono::milliseconds(200);
    std::vector<pollfd> descriptors;
    std::vector<size_t> index;
    for (size_t i = 0; i < connections.size(); ++i) {
      Connection& c = connections[i];
      if (c.done) continue;
      if (c.sent < c.request.size() && (!c.slow || slow_turn)) {
        const size_t piece = c.slow ? 1 : c.request.size() - c.sent;
        const ssize_t n = send(c.fd, c.request.data() + c.sent, piece, MSG_NOSIGNAL);
        if (n > 0) c.sent += static_cast<size_t>(n);
      }
      descriptors.push_back({c.fd, POLLIN, 0});
      index.push_back(i);
    }
    poll(descriptors.data(), descriptors.size(), 50);
    for (size_t k = 0; k < descriptors.size(); ++k) {
      if ((descriptors[k].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
      Connection& c = connections[index[k]];
      char buffer[4096];
      const ssize_t n = recv(c.fd, buffer, sizeof buffer, 0);
      if (n > 0) {
        c.answer.append(buffer, static_cast<size_t>(n));
      } else if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
        c.done = true;
        close(c.fd);
        --open;
      }
    }
  }

  int answered = 0;
  int dropped = 0;
  for (size_t i = 0; i < connections.size(); ++i) {
    const Connection& c = connections[i];
    const std::string body = "<r n=\"" + std::to_string(i) + "\"/>";
    if (!c.slow && c.answer.rfind("HTTP/1.1 200", 0) == 0 &&
        c.answer.find(body) != std::string::npos) {
      ++answered;
    }
    if (c.slow && c.done && c.sent < c.request.size()) ++dropped;
  }
  std::printf("answered %d of %d; slow dropped %d of %d\n", answered, count, dropped, slow_count);
  return answered == count && dropped == slow_count ? 0 : 1;
}
