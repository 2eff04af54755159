#include "manager/core/service/socket_connection.h"

#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

SocketConnection::SocketConnection(int socket, const SocketExchangeLimits& limits,
                                   GatheringBudget& budget)
    : ServiceConnection(budget, socket),
      socket_(socket),
      limits_(limits),
      until_(Clock::now() + std::min(limits.data_wait, limits.request_time)) {}

SocketConnection::~SocketConnection() { close(socket_); }

SocketGathering SocketConnection::Gather() {
  char piece[kSocketPieceBytes];
  while (frame_.Due() > 0) {
    // Only the bytes that are there now (at least one, to learn of the end of the stream) are
    // taken from the budget before they are read: a whole piece taken for a few bytes would
    // count bytes that have not come, and with many connections read at once their requests
    // would be refused while what they sent fits.
    int pending = 0;
    if (ioctl(socket_, FIONREAD, &pending) != 0 || pending < 0) pending = 0;
    const size_t want = std::clamp<size_t>(static_cast<size_t>(pending), 1,
                                           std::min(frame_.Due(), kSocketPieceBytes));
    if (!Share().Take(want)) {
      return Share().Allowed() ? SocketGathering::kRefused : SocketGathering::kRefusedClient;
    }
    const ssize_t got = recv(socket_, piece, want, MSG_DONTWAIT);
    const size_t taken = got > 0 ? static_cast<size_t>(got) : 0;
    Share().Give(want - taken);
    if (got > 0) {
      const Clock::time_point now = Clock::now();
      if (!started_) {
        started_ = true;
        request_until_ = now + limits_.request_time;
      }
      until_ = std::min(now + limits_.data_wait, request_until_);
      frame_.Add(piece, taken);
      Meter().Count(taken);
      continue;
    }
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return SocketGathering::kWaiting;
    Share().GiveAll();
    return SocketGathering::kEnded;
  }
  // A whole request is served at once: its bytes no longer count as arriving.
  Share().GiveAll();
  return SocketGathering::kWhole;
}

std::chrono::milliseconds SocketConnection::TimeLeft() const {
  const auto left = until_ - Clock::now();
  if (left <= Clock::duration::zero()) return std::chrono::milliseconds(0);
  return std::chrono::ceil<std::chrono::milliseconds>(left);
}
