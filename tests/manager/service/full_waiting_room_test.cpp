// A full waiting room makes room by closing a connection that sent nothing, also a new one,
// rather than a request on its way; only when requests alone wait does one of them give way, and
// it is handed to a worker with its share of the gathering budget evicted, to be answered that it
// had no room.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include "manager/core/service/connection_dispatch.h"

namespace {

using namespace std::chrono_literals;
using Sent = ServiceConnection::Sent;

// One end of a socket pair waiting in the room, having sent what the test says; the test keeps
// the other end as the client.
class PairedConnection final : public ServiceConnection {
 public:
  PairedConnection(GatheringBudget& budget, int socket, Sent sent, int client)
      : ServiceConnection(budget, socket), socket_(socket), sent_(sent), client_(client) {}
  ~PairedConnection() override { close(socket_); }
  int Socket() const override { return socket_; }
  Sent SentSoFar() const override { return sent_; }
  int client() const { return client_; }

 private:
  const int socket_;
  const Sent sent_;
  const int client_;
};

class FullWaitingRoomTest : public ::testing::Test {
 protected:
  static constexpr size_t kRoom = 2;

  FullWaitingRoomTest()
      : dispatch_(Limits(), [this](std::unique_ptr<ServiceConnection> connection) {
          auto& paired = static_cast<PairedConnection&>(*connection);
          std::lock_guard<std::mutex> guard(lock_);
          served_.push_back({paired.client(), paired.Share().Evicted()});
          served_changed_.notify_all();
        }) {
    std::string error;
    EXPECT_TRUE(dispatch_.Start(error)) << error;
  }
  ~FullWaitingRoomTest() override {
    dispatch_.Stop();
    for (const int client : clients_) close(client);
  }

  static ServiceLimits Limits() {
    ServiceLimits limits;
    limits.idle_connection_limit = kRoom;
    limits.connection_workers = 1;
    return limits;
  }

  // Parks a connection that has sent `sent`, waiting `wait`; returns its client's end.
  int Park(Sent sent, std::chrono::milliseconds wait = 30s) {
    int ends[2];
    EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
    clients_.push_back(ends[1]);
    dispatch_.Park(std::make_unique<PairedConnection>(dispatch_.Budget(), ends[0], sent, ends[1]),
                   wait);
    return ends[1];
  }

  // Whether the service closed the client's connection (within a moment).
  static bool Closed(int client) {
    pollfd descriptor{client, POLLIN, 0};
    char byte = 0;
    return poll(&descriptor, 1, 5000) > 0 && recv(client, &byte, 1, MSG_DONTWAIT) == 0;
  }
  static bool Open(int client) {
    pollfd descriptor{client, POLLIN, 0};
    return poll(&descriptor, 1, 0) == 0;
  }

  struct Served {
    int client;
    bool evicted;
    bool operator==(const Served& other) const {
      return client == other.client && evicted == other.evicted;
    }
  };
  std::vector<Served> WaitForServed(size_t count) {
    std::unique_lock<std::mutex> guard(lock_);
    served_changed_.wait_for(guard, 5s, [&] { return served_.size() >= count; });
    return served_;
  }

  std::mutex lock_;
  std::condition_variable served_changed_;
  std::vector<Served> served_;
  std::vector<int> clients_;
  ConnectionDispatch dispatch_;
};

TEST_F(FullWaitingRoomTest, ANewConnectionFindingOnlyRequestsOnTheirWayIsClosedItself) {
  const int first = Park(Sent::kRequest);
  const int second = Park(Sent::kRequest);
  const int silent = Park(Sent::kNothing);
  EXPECT_TRUE(Closed(silent));
  EXPECT_TRUE(Open(first) && Open(second));
  EXPECT_EQ(dispatch_.WaitingCount(), kRoom);
  EXPECT_TRUE(WaitForServed(0).empty()) << "a connection that sent nothing has no answer";
}

TEST_F(FullWaitingRoomTest, ARequestOnItsWayMakesAConnectionThatSentNothingGiveWay) {
  const int request = Park(Sent::kRequest, 20s);
  // Nearer its time-out than the request, yet it gives way.
  const int handshake = Park(Sent::kNoRequest, 10s);
  const int silent = Park(Sent::kNothing);
  EXPECT_TRUE(Closed(silent));
  const int coming_back = Park(Sent::kRequest);
  EXPECT_TRUE(Closed(handshake));
  EXPECT_TRUE(Open(request) && Open(coming_back));
  EXPECT_TRUE(WaitForServed(0).empty());
}

TEST_F(FullWaitingRoomTest, AmongRequestsAloneTheNearestItsTimeOutGivesWayToBeAnswered) {
  const int later = Park(Sent::kRequest, 20s);
  const int nearest = Park(Sent::kRequest, 10s);
  const int coming_back = Park(Sent::kRequest, 30s);
  EXPECT_EQ(WaitForServed(1), (std::vector<Served>{{nearest, true}}));
  EXPECT_TRUE(Open(later) && Open(coming_back));
}

}  // namespace
