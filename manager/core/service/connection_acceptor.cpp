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
// How often it looks again for a place while it holds connections.
constexpr int kPlaceLookMs = 2;
// While it hands many held connections over, it empties the listen queue again after this many.
constexpr size_t kHandedBetweenAccepts = 32;

// A listening socket's accept queue: the connections the system has accepted for it that wait to
// be taken, and the most it holds (the backlog granted, after the cap of net.core.somaxconn).
struct AcceptQueue {
  size_t waiting = 0;
  size_t most = 0;
};

// For a listening socket Linux reports its accept queue in TCP_INFO, in two fields that have no
// other meaning there: tcpi_unacked holds the queue's length and tcpi_sacked its limit.
bool ReadAcceptQueue(int listener, AcceptQueue& queue) {
  tcp_info info{};
  socklen_t length = sizeof info;
  if (getsockopt(listener, IPPROTO_TCP, TCP_INFO, &info, &length) != 0) return false;
  queue.waiting = info.tcpi_unacked;
  queue.most = info.tcpi_sacked;
  return true;
}

}  // namespace

ConnectionAcceptor::~ConnectionAcceptor() { Stop(); }

bool ConnectionAcceptor::Start(int listener, Take take, std::string& error, Admission admission) {
  Stop();
  // The listening socket does not block, so that the loop takes exactly what is there. A backlog
  // above net.core.somaxconn is cut to it by the system: the deepest queue it allows.
  if (fcntl(listener, F_SETFL, fcntl(listener, F_GETFL, 0) | O_NONBLOCK) != 0 ||
      listen(listener, INT_MAX) != 0) {
    error = std::string("cannot listen: ") + std::strerror(errno);
    close(listener);
    return false;
  }
  listener_ = listener;
  take_ = std::move(take);
  admission_ = std::move(admission);
  accepted_.store(0);
  handed_when_full_.store(0);
  most_held_.store(0);
  stopping_.store(false);
  thread_ = std::thread([this] { Run(); });
  return true;
}

void ConnectionAcceptor::Stop() {
  if (listener_ < 0) return;
  stopping_.store(true);
  if (thread_.joinable()) thread_.join();
  // What was held first, then what the system accepted meanwhile, until it holds none.
  do {
    HandHeld(true);
    AcceptWaiting();
  } while (Held() > 0);
  close(listener_);
  listener_ = -1;
}

size_t ConnectionAcceptor::ListenQueue() const {
  AcceptQueue queue;
  return listener_ >= 0 && ReadAcceptQueue(listener_, queue) ? queue.most : 0;
}

ConnectionAcceptor::Counts ConnectionAcceptor::CountsSoFar() const {
  return {accepted_.load(), handed_when_full_.load(), most_held_.load()};
}

void ConnectionAcceptor::Run() {
  while (!stopping_.load()) {
    pollfd descriptor{listener_, POLLIN, 0};
    if (poll(&descriptor, 1, Held() == 0 ? kAcceptPollMs : kPlaceLookMs) > 0) AcceptWaiting();
    HandHeld(false);
  }
}

void ConnectionAcceptor::AcceptWaiting() {
  for (;;) {
    // The connection's own socket blocks until its service says otherwise.
    const int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      if (errno == EMFILE || errno == ENFILE) {
        // The rest wait in the listen queue until a descriptor frees.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      return;  // the listen queue is empty
    }
    if (Held() >= admission_.holding) {
      // Full: one held is handed over (this one, when it holds none).
      handed_when_full_.fetch_add(1);
      if (Held() == 0) {
        take_(connection);
        accepted_.fetch_add(1);
        continue;
      }
      HandNext(true);
    }
    held_unsorted_.push_back(connection);
    if (Held() > most_held_.load()) most_held_.store(Held());
    // Counted last, so that a count read elsewhere includes the handover its coming made.
    accepted_.fetch_add(1);
  }
}

void ConnectionAcceptor::HandHeld(bool all) {
  size_t handed = 0;
  while (Held() > 0 && (all || !admission_.has_place || admission_.has_place())) {
    HandNext(false);
    if (!all && ++handed % kHandedBetweenAccepts == 0) AcceptWaiting();
  }
}

void ConnectionAcceptor::HandNext(bool refused_first) {
  SortUntil(!refused_first);
  std::deque<int>& wanted = refused_first ? held_refused_ : held_allowed_;
  std::deque<int>& other = refused_first ? held_allowed_ : held_refused_;
  std::deque<int>& line = !wanted.empty() ? wanted : other;
  const int connection = line.front();
  line.pop_front();
  take_(connection);
}

void ConnectionAcceptor::SortUntil(bool allowed) {
  std::deque<int>& wanted = allowed ? held_allowed_ : held_refused_;
  while (wanted.empty() && !held_unsorted_.empty()) {
    const int connection = held_unsorted_.front();
    held_unsorted_.pop_front();
    const bool lets_in = !admission_.allowed || admission_.allowed(connection);
    (lets_in ? held_allowed_ : held_refused_).push_back(connection);
  }
}
