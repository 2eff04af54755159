#include "manager/core/service/connection_dispatch.h"

#include <algorithm>

#include "manager/core/service/descriptor_limit.h"
#include "manager/core/service/socket_address.h"
#include "manager/core/service/socket_pending.h"

namespace {

// Descriptors kept for what the process opens besides waiting connections: the connections being
// served, the sessions' connections to the bank, logs and databases.
constexpr size_t kReservedDescriptors = 256;

// Connections that wait accepted for a place, at most (connection_acceptor.h): two listen queues'
// worth at net.core.somaxconn's default, so that a crowd reopening as fast as it is answered
// waits there rather than in the listen queue.
constexpr size_t kMostHeld = 8'192;

size_t WaitingLimit(size_t setting, size_t workers, size_t descriptors) {
  const size_t reserved = kReservedDescriptors + workers;
  const size_t room = descriptors > 2 * reserved ? descriptors - reserved : descriptors / 2;
  return std::max<size_t>(1, std::min(setting, room));
}

// What the descriptors left beside the room and the reserve allow the acceptor to hold.
size_t HoldingLimit(size_t waiting_limit, size_t workers, size_t descriptors) {
  const size_t used = waiting_limit + kReservedDescriptors + workers;
  return descriptors > used ? std::min(kMostHeld, descriptors - used) : 0;
}

}  // namespace

ConnectionDispatch::ConnectionDispatch(const ServiceLimits& limits, Serve serve)
    : workers_(std::max<size_t>(1, limits.connection_workers)),
      per_address_(std::max<size_t>(1, limits.connections_per_address)),
      waiting_limit_(WaitingLimit(limits.idle_connection_limit, workers_, RaiseDescriptorLimit())),
      least_rate_(limits.request_min_rate),
      holding_limit_(HoldingLimit(waiting_limit_, workers_, RaiseDescriptorLimit())),
      serve_(std::move(serve)),
      budget_(limits.gathered_bytes_limit, limits.request_min_rate),
      room_(
          [this](std::unique_ptr<ServiceConnection> connection) { Admit(std::move(connection)); }) {
  // A connection evicted from the budget while it waits is answered (or closed) at once; one
  // that waits for a worker already lets go of what it gathered meanwhile.
  budget_.SetEvictor([this](const ServiceConnection* connection, int socket) {
    if (!room_.HandOver(connection, socket)) DropIfQueued(connection);
  });
}

ConnectionDispatch::~ConnectionDispatch() { Stop(); }

bool ConnectionDispatch::Start(std::string& error) {
  Stop();
  if (!room_.Start(error)) return false;
  {
    std::lock_guard<std::mutex> guard(lock_);
    stopping_ = false;
    running_ = workers_;
  }
  for (size_t i = 0; i < workers_; ++i) threads_.emplace_back([this] { Work(); });
  return true;
}

void ConnectionDispatch::BeginStop() {
  {
    std::lock_guard<std::mutex> guard(lock_);
    stopping_ = true;
    for (IdleWorker* worker : idle_) worker->wake.notify_one();
  }
  room_.Stop();
}

bool ConnectionDispatch::Serving() const {
  std::lock_guard<std::mutex> guard(lock_);
  return running_ > 0;
}

bool ConnectionDispatch::Busy() const {
  // The workers are looked at before the room: a worker parks a connection before it counts
  // itself idle, so one on its way to the room is seen in one or the other. One the room hands
  // over between the two looks is in neither when each looks: they are taken again when a
  // handover ended meanwhile.
  for (;;) {
    const uint64_t handovers = room_.HandoversEnded();
    {
      std::lock_guard<std::mutex> guard(lock_);
      if (busy_ > 0 || handed_ > 0 || !ready_.empty()) return true;
    }
    if (room_.Stirring()) return true;
    if (room_.HandoversEnded() == handovers) return false;
  }
}

void ConnectionDispatch::LetGo() {
  for (std::thread& thread : threads_) thread.detach();
  threads_.clear();
}

void ConnectionDispatch::Stop() {
  BeginStop();
  for (std::thread& thread : threads_) thread.join();
  threads_.clear();
  std::deque<Ready> ready;
  std::unordered_map<std::string, Line> lines;
  {
    std::lock_guard<std::mutex> guard(lock_);
    ready.swap(ready_);
    lines.swap(lines_);
    queued_.clear();
    lined_ = 0;
  }
  // Closed here, outside the lock.
}

void ConnectionDispatch::Park(std::unique_ptr<ServiceConnection> connection,
                              std::chrono::milliseconds wait) {
  size_t lined = 0;
  {
    std::lock_guard<std::mutex> guard(lock_);
    if (stopping_) return;
    lined = lined_;
  }
  // The room holds what the lines leave of the limit; past it a connection gives way.
  std::unique_ptr<ServiceConnection> gave_way =
      room_.Park(std::move(connection), wait, waiting_limit_ - std::min(lined, waiting_limit_));
  if (gave_way == nullptr) return;
  // One whose bytes all wait unread is read: it gave way for the service's lag, not for what its
  // client did. A request on its way is refused unread, answered as the gathering budget's
  // evictions are; any other connection that gave way has nothing to be answered and closes.
  // The socket is looked at once for both questions: bytes that came between two looks would
  // make a request that waited unread look like one to refuse.
  const size_t pending = PendingBytes(gave_way->Socket());
  if (WaitsUnread(*gave_way, pending) ||
      KeptTheRateUnread(*gave_way, pending, ArrivalMeter::Clock::now())) {
    Admit(std::move(gave_way));
  } else if (HasRequestToRefuse(*gave_way, pending)) {
    gave_way->Share().Evict();
    Admit(std::move(gave_way));
  }
}

void ConnectionDispatch::SetAddressCheck(GatheringBudget::AddressCheck check) {
  address_check_ = check;
  budget_.SetAddressCheck(std::move(check));
}

bool ConnectionDispatch::AllowsClientOf(int socket) const {
  return !address_check_ || address_check_(PeerAddress(socket));
}

bool ConnectionDispatch::HasPlace() const {
  if (budget_.Members() < waiting_limit_) return true;
  // Past the limit a newcomer takes the place of the one that makes way, which gives way when the
  // newcomer is parked: only while the room itself is full, so that it does. With connections out
  // on the workers (the room not full), the newcomer would be parked without anyone giving way,
  // and a connection handed back later would find the room full and make the one cheapest then
  // give way, whose moment may not have come (a client on time closed before its request came).
  size_t lined = 0;
  {
    std::lock_guard<std::mutex> guard(lock_);
    lined = lined_;
  }
  return room_.Count() >= waiting_limit_ - std::min(lined, waiting_limit_) && room_.NextMakesWay();
}

bool ConnectionDispatch::WaitsUnread(const ServiceConnection& connection, size_t pending) {
  // A refused address's request is answered unread whatever it sent; a refused request's rest
  // being dropped is not read on.
  if (!connection.Share().Allowed() || connection.Lingering()) return false;
  // Nothing read since its client's turn began: a new or kept-alive connection's request, or a
  // TLS client's next flight after the server's. A drip's bytes, read since its turn began, are
  // not read on: each connection is read this way at most once a turn.
  const ServiceConnection::Progress progress = connection.ProgressSoFar();
  const bool turn_unread = progress.sent == ServiceConnection::Sent::kNothing ||
                           (progress.sent == ServiceConnection::Sent::kNoRequest &&
                            progress.score > 0 && progress.last_byte < progress.turn);
  return turn_unread && pending > 0;
}

bool ConnectionDispatch::KeptTheRateUnread(const ServiceConnection& connection, size_t pending,
                                           ArrivalMeter::Clock::time_point now) const {
  if (!connection.Share().Allowed() || connection.Lingering()) return false;
  const ServiceConnection::Progress progress = connection.ProgressSoFar();
  if (progress.sent != ServiceConnection::Sent::kRequest || progress.score <= 0) return false;
  // A drip's byte or two, or a holder's silence, falls short: only bytes that paid for the time
  // the connection waited unread are read on.
  const double unread_for = std::chrono::duration<double>(now - progress.last_byte).count();
  return pending > 0 &&
         static_cast<double>(pending) >= unread_for * static_cast<double>(least_rate_);
}

bool ConnectionDispatch::HasRequestToRefuse(const ServiceConnection& connection) {
  return HasRequestToRefuse(connection, PendingBytes(connection.Socket()));
}

bool ConnectionDispatch::HasRequestToRefuse(const ServiceConnection& connection, size_t pending) {
  switch (connection.SentSoFar()) {
    case ServiceConnection::Sent::kRequest:
      return true;
    case ServiceConnection::Sent::kNothing:
      // Its client's bytes came before the service read them (a request sent right after the
      // connect, or the next one on a kept-alive connection): the client has sent its request
      // and is told that there was no room, rather than finding its connection closed.
      return pending > 0;
    case ServiceConnection::Sent::kNoRequest:
      break;
  }
  return false;
}

size_t ConnectionDispatch::WaitingCount() const {
  std::lock_guard<std::mutex> guard(lock_);
  return room_.Count() + lined_;
}

size_t ConnectionDispatch::LinedCount() const {
  std::lock_guard<std::mutex> guard(lock_);
  return lined_;
}

void ConnectionDispatch::Admit(std::unique_ptr<ServiceConnection> connection) {
  // Evicted connections may come faster than the workers answer them: they wait holding nothing.
  if (connection->Share().Evicted()) connection->DropGathered();
  std::string address = connection->Address();
  std::unique_ptr<ServiceConnection> refused;
  {
    std::lock_guard<std::mutex> guard(lock_);
    if (stopping_) {
      refused = std::move(connection);
      return;
    }
    Line& line = lines_[address];
    if (line.serving < per_address_) {
      ++line.serving;
      HandLocked({std::move(connection), std::move(address)});
    } else if (lined_ < waiting_limit_) {
      queued_.insert(connection.get());
      line.waiting.push_back({std::move(connection), std::move(address)});
      ++lined_;
    } else if (connection->Share().Evicted() || HasRequestToRefuse(*connection)) {
      // The lines are as long as anything may wait: a request whose bytes came is told that there
      // was no room rather than finding its connection closed.
      if (!connection->Share().Evicted()) {
        connection->Share().Evict();
        connection->DropGathered();
      }
      HandLocked({std::move(connection), std::move(address), false});
    } else {
      refused = std::move(connection);  // nothing to answer
    }
  }
}

void ConnectionDispatch::DropIfQueued(const ServiceConnection* connection) {
  std::lock_guard<std::mutex> guard(lock_);
  // Compared, not used, unless the queue holds it.
  const auto queued = queued_.find(const_cast<ServiceConnection*>(connection));
  if (queued != queued_.end()) (*queued)->DropGathered();
}

void ConnectionDispatch::HandLocked(Ready ready) {
  if (idle_.empty()) {
    queued_.insert(ready.connection.get());
    ready_.push_back(std::move(ready));
    return;
  }
  IdleWorker* worker = idle_.back();
  idle_.pop_back();
  ++handed_;
  worker->handed = std::move(ready);
  worker->wake.notify_one();
}

void ConnectionDispatch::Work() {
  IdleWorker self;
  for (;;) {
    Ready next;
    {
      std::unique_lock<std::mutex> guard(lock_);
      if (ready_.empty() && !stopping_) {
        idle_.push_back(&self);
        self.wake.wait(guard, [this, &self] { return stopping_ || self.handed.has_value(); });
      }
      if (self.handed) --handed_;
      if (stopping_) {
        // A connection handed at the last moment is closed with the others.
        idle_.erase(std::remove(idle_.begin(), idle_.end(), &self), idle_.end());
        --running_;
        return;
      }
      if (self.handed) {
        next = std::move(*self.handed);
        self.handed.reset();
      } else {
        next = std::move(ready_.front());
        ready_.pop_front();
        queued_.erase(next.connection.get());
      }
      ++busy_;
    }
    try {
      serve_(std::move(next.connection));
    } catch (...) {
      // The connection is closed with its owner; the worker goes on.
    }
    std::lock_guard<std::mutex> guard(lock_);
    --busy_;
    if (!next.counted) continue;
    Line& line = lines_[next.address];
    if (!line.waiting.empty()) {
      // The address's next ready connection takes the place this one held; this worker, about
      // to take from the queue, serves it or one that waited longer.
      ready_.push_back(std::move(line.waiting.front()));
      line.waiting.pop_front();
      --lined_;
    } else {
      if (line.serving > 0) --line.serving;
      if (line.serving == 0) lines_.erase(next.address);
    }
  }
}
