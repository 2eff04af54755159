#include "manager/core/service/connection_acceptor.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace {

// A short backlog drops connections that arrive together (the kernel then only retries them
// slowly).
constexpr int kListenBacklog = 1024;
// How often the loop looks whether it is to end.
constexpr int kAcceptPollMs = 100;

}  // namespace

ConnectionAcceptor::~ConnectionAcceptor() { Stop(); }

bool ConnectionAcceptor::Start(int listener, Take take, std::string& error) {
  Stop();
  // The listening socket does not block, so that the end takes exactly what is there.
  if (fcntl(listener, F_SETFL, fcntl(listener, F_GETFL, 0) | O_NONBLOCK) != 0 ||
      listen(listener, kListenBacklog) != 0) {
    error = std::string("cannot listen: ") + std::strerror(errno);
    close(listener);
    return false;
  }
  listener_ = listener;
  take_ = std::move(take);
  stopping_.store(false);
  thread_ = std::thread([this] { Run(); });
  return true;
}

void ConnectionAcceptor::Stop() {
  if (listener_ < 0) return;
  stopping_.store(true);
  if (thread_.joinable()) thread_.join();
  TakeAccepted();
  close(listener_);
  listener_ = -1;
}

void ConnectionAcceptor::Run() {
  while (!stopping_.load()) {
    pollfd descriptor{listener_, POLLIN, 0};
    if (poll(&descriptor, 1, kAcceptPollMs) > 0) TakeAccepted();
  }
}

void ConnectionAcceptor::TakeAccepted() {
  for (;;) {
    // The connection's own socket blocks until its service says otherwise.
    const int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      if (errno == EMFILE || errno == ENFILE) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));  // wait for a descriptor
      }
      return;
    }
    take_(connection);
  }
}
