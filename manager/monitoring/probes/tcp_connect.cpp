/*
 * Resolves a host and tries its addresses one after another with non-blocking connects, until one
 * succeeds or a common deadline passes. Each attempt has a socket of its own, waits for it with
 * poll and closes it before handing back an error number. That number steers the loop over the
 * addresses, and the last one becomes the caller's reason.
 */
#include "manager/monitoring/probes/tcp_connect.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace probes {
namespace {

using Clock = std::chrono::steady_clock;

struct AddressListFree {
  void operator()(addrinfo* list) const { freeaddrinfo(list); }
};

// The system's text of an error number, independent of the process's locale.
std::string ErrorText(int error) {
  const char* name = strerrordesc_np(error);
  return name != nullptr ? name : "error " + std::to_string(error);
}

// One attempt on one address; 0 when connected, else the error number (ETIMEDOUT at the end).
int ConnectOne(const addrinfo& address, Clock::time_point end) {
  const int fd = ::socket(address.ai_family, address.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                          address.ai_protocol);
  if (fd < 0) return errno;
  int error = 0;
  if (::connect(fd, address.ai_addr, address.ai_addrlen) != 0) {
    error = errno;
    // An interrupted connect goes on in the background like one in progress, so both are waited
    // for. A poll that runs out leaves error as it was, and the next pass turns it into ETIMEDOUT.
    while (error == EINPROGRESS || error == EINTR) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
      if (left <= 0) {
        error = ETIMEDOUT;
        break;
      }
      pollfd wait{fd, POLLOUT, 0};
      const int ready = ::poll(&wait, 1, static_cast<int>(left));
      if (ready < 0) {
        error = errno;
        continue;
      }
      if (ready == 0) continue;
      // Being writable only means that the attempt has ended; SO_ERROR tells how, and its 0 for
      // success also ends the loop.
      socklen_t size = sizeof error;
      if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0) error = errno;
    }
  }
  ::close(fd);
  return error;
}

}  // namespace

bool ConnectTcp(const std::string& host, const std::string& port, std::string& reason,
                std::chrono::milliseconds limit) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV;
  addrinfo* found = nullptr;
  const int resolved = ::getaddrinfo(host.c_str(), port.c_str(), &hints, &found);
  if (resolved != 0) {
    reason = host + ":" + port + ": " + gai_strerror(resolved);
    return false;
  }
  const std::unique_ptr<addrinfo, AddressListFree> list(found);
  // Set once for the whole list, after the look-up: with 4000 ms, an address refused after 1500 ms
  // leaves 2500 ms for the next.
  const Clock::time_point end = Clock::now() + limit;
  int error = ETIMEDOUT;
  for (const addrinfo* address = list.get(); address != nullptr; address = address->ai_next) {
    error = ConnectOne(*address, end);
    if (error == 0) return true;
    if (error == ETIMEDOUT && Clock::now() >= end) break;
  }
  reason = error == ETIMEDOUT ? "no answer within " + std::to_string(limit.count()) + " ms"
                              : ErrorText(error);
  return false;
}

}  // namespace probes
