#include "manager/core/service/connection_acceptor.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>

namespace {

// How often the loop looks whether it is to end.
constexpr int kAcceptPollMs = 100;
// How often it looks again for a place while the service has none.
constexpr auto kPlaceLookInterval = std::chrono::milliseconds(2);

// The listening socket's queue: its connections waiting to be taken, and the most it holds.
bool ListenQueue(int listener, size_t& waiting, size_t& most) {
  tcp_info info{};
  socklen_t length = sizeof info;
  if (getsockopt(listener, IPPROTO_TCP, TCP_INFO, &info, &length) != 0) return false;
  waiting = info.tcpi_unacked;
  most = info.tcpi_sacked;
  return true;
}

}  // namespace

ConnectionAcceptor::~ConnectionAcceptor() { Stop(); }

bool ConnectionAcceptor::Start(int listener, Take take, std::string& error, Admission admission) {
  Stop();
  deep_backlog_ = std::min<size_t>(INT_MAX, std::max(kLeastListenBacklog, admission.room));
  // A service that says when it has a place starts with the short queue (see the header).
  deep_ = !admission.has_place;
  // The listening socket does not block, so that the end takes exactly what is there.
  if (fcntl(listener, F_SETFL, fcntl(listener, F_GETFL, 0) | O_NONBLOCK) != 0 ||
      listen(listener, static_cast<int>(deep_ ? deep_backlog_ : kShortListenBacklog)) != 0) {
    error = std::string("cannot listen: ") + std::strerror(errno);
    close(listener);
    return false;
  }
  listener_ = listener;
  take_ = std::move(take);
  admission_ = std::move(admission);
  stopping_.store(false);
  thread_ = std::thread([this] { Run(); });
  return true;
}

void ConnectionAcceptor::Stop() {
  if (listener_ < 0) return;
  stopping_.store(true);
  if (thread_.joinable()) thread_.join();
  TakeAccepted(true);
  close(listener_);
  listener_ = -1;
}

size_t ConnectionAcceptor::ListenQueue() const {
  size_t waiting = 0;
  size_t most = 0;
  return listener_ >= 0 && ::ListenQueue(listener_, waiting, most) ? most : 0;
}

void ConnectionAcceptor::Run() {
  while (!stopping_.load()) {
    pollfd descriptor{listener_, POLLIN, 0};
    if (poll(&descriptor, 1, kAcceptPollMs) > 0) TakeAccepted(false);
  }
}

bool ConnectionAcceptor::Admits() {
  if (!admission_.has_place) return true;
  if (admission_.has_place()) return true;
  DeepenQueue(true);
  // The queue's connects must not wait for the room: past three quarters of it, the room makes
  // way (the rest is for the connects that come before the next look).
  size_t waiting = 0;
  size_t most = 0;
  return !::ListenQueue(listener_, waiting, most) || 4 * waiting >= 3 * most;
}

void ConnectionAcceptor::DeepenQueue(bool deep) {
  if (deep == deep_) return;
  // listen() on a listening socket sets its queue's length anew; what the queue holds stays.
  if (listen(listener_, static_cast<int>(deep ? deep_backlog_ : kShortListenBacklog)) == 0) {
    deep_ = deep;
  }
}

void ConnectionAcceptor::TakeAccepted(bool all) {
  for (;;) {
    if (!all && !Admits()) {
      // The connections wait in the queue, their bytes kept by the system, until a place frees.
      if (stopping_.load()) return;
      std::this_thread::sleep_for(kPlaceLookInterval);
      continue;
    }
    // The connection's own socket blocks until its service says otherwise.
    const int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      if (errno == EMFILE || errno == ENFILE) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));  // wait for a descriptor
      }
      // Caught up with the queue: it is short again until the service next has no place (a
      // queue shortened below what it holds would refuse every connect until it drains).
      if (errno == EAGAIN && admission_.has_place) DeepenQueue(false);
      return;
    }
    take_(connection);
  }
}
