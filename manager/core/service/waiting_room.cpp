#include "manager/core/service/waiting_room.h"

#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "manager/core/service/socket_pending.h"

namespace {

// The event tag of the room's own wake-up descriptor; a guest's tag is its generation and socket.
constexpr uint64_t kWakeTag = ~uint64_t{0};
constexpr int kEventsPerWait = 64;
// How long a refused address's connection that has sent bytes waits before its socket is watched.
constexpr auto kRefusedReadPause = std::chrono::seconds(1);

uint64_t GuestTag(uint32_t generation, int socket) {
  return (uint64_t{generation} << 32) | static_cast<uint32_t>(socket);
}

}  // namespace

WaitingRoom::WaitingRoom(Ready ready) : ready_(std::move(ready)) {}

WaitingRoom::~WaitingRoom() { Stop(); }

bool WaitingRoom::Start(std::string& error) {
  Stop();
  epoll_ = epoll_create1(EPOLL_CLOEXEC);
  wake_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  epoll_event event{};
  event.events = EPOLLIN;
  event.data.u64 = kWakeTag;
  if (epoll_ < 0 || wake_ < 0 || epoll_ctl(epoll_, EPOLL_CTL_ADD, wake_, &event) != 0) {
    error = std::string("cannot wait for connections: ") + std::strerror(errno);
    Stop();
    return false;
  }
  {
    std::lock_guard<std::mutex> guard(lock_);
    stopping_ = false;
  }
  thread_ = std::thread([this] { Run(); });
  return true;
}

void WaitingRoom::Stop() {
  {
    std::lock_guard<std::mutex> guard(lock_);
    stopping_ = true;
  }
  if (thread_.joinable()) {
    Wake();
    thread_.join();
  }
  std::map<int, Guest> left;
  {
    std::lock_guard<std::mutex> guard(lock_);
    left.swap(guests_);
    deadlines_.clear();
    pauses_.clear();
    order_.Clear();
  }
  left.clear();  // closes them, outside the lock
  if (epoll_ >= 0) close(epoll_);
  if (wake_ >= 0) close(wake_);
  epoll_ = wake_ = -1;
}

std::unique_ptr<ServiceConnection> WaitingRoom::Park(std::unique_ptr<ServiceConnection> connection,
                                                     std::chrono::milliseconds wait, size_t room) {
  const int socket = connection->Socket();
  // Asked before the connection is shared: no worker holds it.
  const RoomEvictionOrder::Guest place{connection->Share().Allowed(), connection->Address(),
                                       connection->ProgressSoFar()};
  const Clock::time_point now = Clock::now();
  const Clock::time_point until = now + wait;
  std::unique_ptr<ServiceConnection> refused;
  std::unique_ptr<ServiceConnection> evicted;
  std::unique_ptr<ServiceConnection> gave_way;
  bool nearest = false;
  {
    std::lock_guard<std::mutex> guard(lock_);
    const uint32_t generation = ++next_generation_;
    epoll_event event{};
    event.events = connection->WaitsToWrite() ? EPOLLOUT : EPOLLIN | EPOLLRDHUP;
    event.data.u64 = GuestTag(generation, socket);
    // Not one that lingers after its answer: its client's bytes are dropped as they come.
    const bool paused = !place.allowed && !connection->WaitsToWrite() && !connection->Lingering() &&
                        place.progress.sent != ServiceConnection::Sent::kNothing;
    if (!stopping_ && connection->Share().TellEviction()) {
      // Evicted from the gathering budget on its way here, when HandOver could not find it: it
      // is handed over at once, to be answered. Seen under the lock, so that an eviction after
      // this finds it here.
      evicted = std::move(connection);
      ++handing_;
    } else if (stopping_ || (!paused && epoll_ctl(epoll_, EPOLL_CTL_ADD, socket, &event) != 0)) {
      refused = std::move(connection);
    } else {
      const Clock::time_point watch_from = paused ? now + kRefusedReadPause : Clock::time_point{};
      nearest = deadlines_.empty() || until < deadlines_.begin()->first;
      if (paused) {
        nearest = nearest || pauses_.empty() || watch_from < pauses_.begin()->first;
        pauses_.emplace(watch_from, socket);
      }
      deadlines_.emplace(until, socket);
      order_.Add(socket, place);
      guests_[socket] = Guest{std::move(connection), until, generation, watch_from, event.events};
      if (guests_.size() > room) gave_way = LeaveLocked(guests_.find(order_.Next()));
    }
  }
  if (evicted) {
    ready_(std::move(evicted));
    EndHandover(1);
  }
  // The room's thread waits for the nearest time-out it knew of.
  if (nearest) Wake();
  return gave_way;
}

bool WaitingRoom::HandOver(const ServiceConnection* connection, int socket) {
  std::unique_ptr<ServiceConnection> handed;
  {
    std::lock_guard<std::mutex> guard(lock_);
    const auto guest = guests_.find(socket);
    // The socket's number may have gone to a newer connection since the eviction.
    if (stopping_ || guest == guests_.end() || guest->second.connection.get() != connection ||
        !connection->Share().TellEviction()) {
      return false;
    }
    handed = LeaveLocked(guest);
    ++handing_;
  }
  ready_(std::move(handed));
  EndHandover(1);
  return true;
}

std::unique_ptr<ServiceConnection> WaitingRoom::LeaveLocked(std::map<int, Guest>::iterator guest) {
  const int socket = guest->first;
  if (guest->second.watch_from == Clock::time_point{}) {
    epoll_ctl(epoll_, EPOLL_CTL_DEL, socket, nullptr);
  } else {
    pauses_.erase({guest->second.watch_from, socket});
  }
  deadlines_.erase({guest->second.until, socket});
  order_.Remove(socket);
  std::unique_ptr<ServiceConnection> connection = std::move(guest->second.connection);
  guests_.erase(guest);
  return connection;
}

size_t WaitingRoom::Count() const {
  std::lock_guard<std::mutex> guard(lock_);
  return guests_.size();
}

bool WaitingRoom::NextMakesWay() const {
  std::lock_guard<std::mutex> guard(lock_);
  return order_.NextMakesWay(Clock::now());
}

bool WaitingRoom::Stirring() const {
  std::lock_guard<std::mutex> guard(lock_);
  if (handing_ > 0) return true;
  if (stopping_) return false;
  // Only looks: the room's own waits are level-triggered, so its thread still gets the events.
  epoll_event events[kEventsPerWait];
  const int count = epoll_wait(epoll_, events, kEventsPerWait, 0);
  for (int i = 0; i < count; ++i) {
    if (events[i].data.u64 != kWakeTag) return true;
  }
  return false;
}

uint64_t WaitingRoom::HandoversEnded() const {
  std::lock_guard<std::mutex> guard(lock_);
  return handovers_ended_;
}

void WaitingRoom::EndHandover(size_t count) {
  std::lock_guard<std::mutex> guard(lock_);
  handing_ -= count;
  handovers_ended_ += count;
}

void WaitingRoom::WatchPausedLocked(Clock::time_point now) {
  while (!pauses_.empty() && pauses_.begin()->first <= now) {
    const int socket = pauses_.begin()->second;
    pauses_.erase(pauses_.begin());
    Guest& guest = guests_.at(socket);
    guest.watch_from = Clock::time_point{};
    epoll_event event{};
    event.events = guest.events;
    event.data.u64 = GuestTag(guest.generation, socket);
    // A socket that cannot be watched is ready by the next time-out, as a failed one would be.
    if (epoll_ctl(epoll_, EPOLL_CTL_ADD, socket, &event) != 0) {
      deadlines_.erase({guest.until, socket});
      guest.until = now;
      deadlines_.emplace(now, socket);
    }
  }
}

int WaitingRoom::NextWaitMs() const {
  if (deadlines_.empty() && pauses_.empty()) return -1;
  Clock::time_point next = Clock::time_point::max();
  if (!deadlines_.empty()) next = deadlines_.begin()->first;
  if (!pauses_.empty()) next = std::min(next, pauses_.begin()->first);
  const auto left = next - Clock::now();
  if (left <= Clock::duration::zero()) return 0;
  // Rounded up, so that the wait never ends just before the time-out and spins.
  return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
}

void WaitingRoom::Wake() const {
  const uint64_t one = 1;
  (void)!write(wake_, &one, sizeof one);
}

void WaitingRoom::Run() {
  epoll_event events[kEventsPerWait];
  std::vector<std::unique_ptr<ServiceConnection>> ready;
  std::vector<std::unique_ptr<ServiceConnection>> expired;
  for (;;) {
    int wait_ms = -1;
    {
      std::lock_guard<std::mutex> guard(lock_);
      if (stopping_) return;
      wait_ms = NextWaitMs();
    }
    const int count = epoll_wait(epoll_, events, kEventsPerWait, wait_ms);
    {
      std::lock_guard<std::mutex> guard(lock_);
      if (stopping_) return;
      for (int i = 0; i < count; ++i) {
        const uint64_t tag = events[i].data.u64;
        if (tag == kWakeTag) {
          uint64_t drained = 0;
          (void)!read(wake_, &drained, sizeof drained);
          continue;
        }
        const int socket = static_cast<int>(static_cast<uint32_t>(tag));
        const auto guest = guests_.find(socket);
        // A guest that left (evicted) since the wait returned, or whose socket number a newer
        // guest already took: the event is not for the one waiting now.
        if (guest == guests_.end() || GuestTag(guest->second.generation, socket) != tag) continue;
        std::unique_ptr<ServiceConnection> connection = LeaveLocked(guest);
        // A client that ended with nothing of its turn sent, and nothing to be answered, is
        // closed here rather than holding a place until a worker comes to it.
        const bool ended = (events[i].events & (EPOLLRDHUP | EPOLLHUP | EPOLLERR)) != 0;
        if (ended && connection->ClosedWhenEndedSilent() && PendingBytes(socket) == 0) {
          expired.push_back(std::move(connection));
        } else {
          ready.push_back(std::move(connection));
        }
      }
      const Clock::time_point now = Clock::now();
      WatchPausedLocked(now);
      while (!deadlines_.empty() && deadlines_.begin()->first <= now) {
        std::unique_ptr<ServiceConnection> connection =
            LeaveLocked(guests_.find(deadlines_.begin()->second));
        if (connection->ServedWhenTimedOut()) {
          connection->MarkTimedOut();
          ready.push_back(std::move(connection));
        } else {
          expired.push_back(std::move(connection));
        }
      }
      handing_ += ready.size();
    }
    expired.clear();
    for (auto& connection : ready) ready_(std::move(connection));
    if (!ready.empty()) EndHandover(ready.size());
    ready.clear();
  }
}
