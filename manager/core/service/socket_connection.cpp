#include "manager/core/service/socket_connection.h"

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "manager/core/service/lingering_rest.h"
#include "manager/core/service/socket_pending.h"

namespace {

// The most bytes read before they are kept: each keeping may grow the frame's block (a copy below
// the mapped size, a remap above it, gathered_bytes.h), so waiting pieces are kept six at once.
constexpr size_t kGatherBatchBytes = 6 * kSocketPieceBytes;

}  // namespace

SocketConnection::SocketConnection(int socket, const SocketExchangeLimits& limits,
                                   GatheringBudget& budget)
    : ServiceConnection(budget, socket, limits.request_min_rate),
      socket_(socket),
      limits_(limits),
      read_time_(limits.request_time, limits.request_min_rate),
      until_(Clock::now() + std::min(limits.data_wait, limits.request_time)) {}

SocketConnection::~SocketConnection() { close(socket_); }

void SocketConnection::DropGathered() {
  // Swapped, so that the block of the bytes is freed with the other frame.
  SocketRequestFrame none;
  std::swap(frame_, none);
}

SocketGathering SocketConnection::Refused() {
  return Share().Allowed() ? SocketGathering::kRefused : SocketGathering::kRefusedClient;
}

SocketGathering SocketConnection::Gather() {
  char batch[kGatherBatchBytes];
  // What this gathering reads is weighed from here (the budget's rule of a request served at
  // once).
  const size_t held_before = frame_.Size();
  while (frame_.Due() > 0) {
    // An evicted share takes nothing more: the request is refused without a read.
    if (Share().Evicted()) return Refused();
    // Pieces that are waiting are read one after another into the batch, kept together.
    const size_t wanted = std::min(frame_.Due(), kGatherBatchBytes);
    size_t taken = 0;
    ssize_t got = 0;
    int error = 0;
    while (taken < wanted) {
      got = recv(socket_, batch + taken, std::min(wanted - taken, kSocketPieceBytes), MSG_DONTWAIT);
      if (got > 0) {
        taken += static_cast<size_t>(got);
        continue;
      }
      error = errno;
      if (got < 0 && error == EINTR) continue;
      break;
    }
    if (taken > 0) {
      // Kept in a buffer the budget counts (gathered_bytes.h): what it has no room for is not
      // kept, and the request is refused.
      if (!frame_.Add(batch, taken, Share())) {
        if (!TakeWholeAtOnce(batch, taken, held_before)) return Refused();
        break;
      }
      const Clock::time_point now = Clock::now();
      if (!started_) {
        started_ = true;
        read_time_.Start(now);
      }
      // A request that keeps coming at its least rate earns time by its bytes.
      read_time_.Count(taken, now);
      until_ = std::min(now + limits_.data_wait, read_time_.Until());
      Meter().Count(taken);
      Share().Arrived(taken);
      continue;
    }
    if (got < 0 && (error == EAGAIN || error == EWOULDBLOCK)) return SocketGathering::kWaiting;
    Share().GiveAll();
    return SocketGathering::kEnded;
  }
  // A whole request is served at once: its bytes no longer count as arriving.
  Share().GiveAll();
  return SocketGathering::kWhole;
}

bool SocketConnection::TakeWholeAtOnce(char* batch, size_t count, size_t held_before) {
  if (!frame_.AddUncounted(batch, count)) {
    DropGathered();
    return false;
  }
  // The header is read apart from its packet: the rest of the frame, when all of it has come,
  // belongs to the same gathering.
  size_t read = frame_.Size() - held_before;
  const size_t due = frame_.Due();
  if (due > 0 && read + due <= GatheringBudget::kServedAtOnceBytes &&
      PendingBytes(socket_) >= due) {
    const ssize_t got = recv(socket_, batch, due, MSG_DONTWAIT);
    if (got > 0 && frame_.AddUncounted(batch, static_cast<size_t>(got))) {
      read += static_cast<size_t>(got);
    }
  }
  if (frame_.Due() == 0 && Share().ServesAtOnce({.held_before = held_before, .read = read})) {
    return true;
  }
  DropGathered();
  return false;
}

std::chrono::milliseconds SocketConnection::TimeLeft() const {
  const auto left = until_ - Clock::now();
  if (left <= Clock::duration::zero()) return std::chrono::milliseconds(0);
  return std::chrono::ceil<std::chrono::milliseconds>(left);
}

bool SocketConnection::RestUnread(SocketGathering gathering, const SocketRequestFrame& frame) {
  return gathering == SocketGathering::kRefused || gathering == SocketGathering::kRefusedClient ||
         gathering == SocketGathering::kTimedOut || !frame.Fault().empty();
}

void SocketConnection::StartLingering() {
  shutdown(socket_, SHUT_WR);
  DropGathered();
  Share().GiveAll();
  lingering_ = true;
  dropped_ = 0;
  until_ = Clock::now() + kLingerTime;
}

bool SocketConnection::Linger() { return DropArrivedBytes(socket_, dropped_); }
