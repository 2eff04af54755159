// A full waiting room makes room by letting the connection whose loss costs least give way
// (room_eviction_order_test.cpp has the order): a request that gives way is handed to a worker
// with its share of the gathering budget evicted, to be answered that it had no room; any other
// connection is closed.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "manager/core/service/connection_dispatch.h"
#include "support/paired_connection.h"

namespace {

using namespace std::chrono_literals;
using Sent = ServiceConnection::Sent;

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

  // Parks a connection that has sent `sent`, `bytes` of it just now (its rate is `bytes` a
  // second), with `unread` waiting in its socket, its client's turn begun at `turn`; returns its
  // client's end.
  int Park(Sent sent, size_t bytes, const std::string& unread = {},
           std::chrono::steady_clock::time_point turn = std::chrono::steady_clock::now()) {
    auto connection = Connect(sent, unread);
    connection->Meter().ClientsTurn(turn);
    connection->Meter().Count(bytes);
    return Park(std::move(connection));
  }
  // A connection that has sent `sent`, with `unread` waiting in its socket, not parked yet.
  std::unique_ptr<PairedConnection> Connect(Sent sent, const std::string& unread) {
    int ends[2];
    EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
    clients_.push_back(ends[1]);
    EXPECT_EQ(send(ends[1], unread.data(), unread.size(), 0), static_cast<ssize_t>(unread.size()));
    return std::make_unique<PairedConnection>(dispatch_.Budget(), ends[0], sent, ends[1]);
  }
  int Park(std::unique_ptr<PairedConnection> connection) {
    const int client = connection->client();
    dispatch_.Park(std::move(connection), 30s);
    return client;
  }

  // Whether the service closed the client's connection (within a moment), telling it nothing: a
  // socket closed with bytes unread resets its peer.
  static bool Closed(int client) {
    pollfd descriptor{client, POLLIN, 0};
    char byte = 0;
    if (poll(&descriptor, 1, 5000) <= 0) return false;
    const ssize_t got = recv(client, &byte, 1, MSG_DONTWAIT);
    return got == 0 || (got < 0 && errno == ECONNRESET);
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

// A connection not read yet is presumed faster than a request sent a few bytes a second: the
// slow request makes way, answered that it had no room.
TEST_F(FullWaitingRoomTest, ANewConnectionTakesTheSlowestRequestsPlaceWhichIsAnswered) {
  const int slow = Park(Sent::kRequest, 5);
  const int fast = Park(Sent::kRequest, 500'000);
  const int fresh = Park(Sent::kNothing, 0);
  EXPECT_EQ(WaitForServed(1), (std::vector<Served>{{slow, true}}));
  EXPECT_TRUE(Open(fast) && Open(fresh));
}

TEST_F(FullWaitingRoomTest, ANewConnectionFindingOnlyFastRequestsIsClosedItself) {
  const int first = Park(Sent::kRequest, 500'000);
  const int second = Park(Sent::kRequest, 400'000);
  const int fresh = Park(Sent::kNothing, 0);
  EXPECT_TRUE(Closed(fresh));
  EXPECT_TRUE(Open(first) && Open(second));
  EXPECT_EQ(dispatch_.WaitingCount(), kRoom);
  EXPECT_TRUE(WaitForServed(0).empty()) << "a connection that sent nothing has no answer";
}

// A client that sent its request right after its connect, before the service read it, is not
// refused for what the service has not read: when its connection gives way it is handed on to be
// read, as the room would have handed it on at its next look, and served.
TEST_F(FullWaitingRoomTest, ANewConnectionWhoseRequestWaitsUnreadIsReadWhenItGivesWay) {
  const int first = Park(Sent::kRequest, 500'000);
  const int second = Park(Sent::kRequest, 400'000);
  const int fresh = Park(Sent::kNothing, 0, "POST / HTTP/1.1\r\nContent-Length: 4\r\n\r\n<r/>");
  EXPECT_EQ(WaitForServed(1), (std::vector<Served>{{fresh, false}}));
  EXPECT_TRUE(Open(first) && Open(second));
}

// A service that lags: a good client's small request, sent in one write as it connected, has
// waited unread for a second while 24 KB bursts that came after it were read (each reopened as the
// room ended it). The bursts stand above it (their bytes paid a moment ahead, and they came
// later), so it is the one to give way; it is read and served, not answered that it had no room.
TEST_F(FullWaitingRoomTest, ASmallRequestWaitingUnreadWhileTheServiceLagsIsReadNotRefused) {
  const int burst = Park(Sent::kRequest, 24'576);
  const int later_burst = Park(Sent::kRequest, 24'576);
  const int good = Park(Sent::kNothing, 0, "POST / HTTP/1.1\r\nContent-Length: 4\r\n\r\n<r/>",
                        std::chrono::steady_clock::now() - 1s);
  EXPECT_EQ(WaitForServed(1), (std::vector<Served>{{good, false}}));
  EXPECT_TRUE(Open(burst) && Open(later_burst));
}

// A service that lags reads an upload in gulps seconds apart: between them the room weighs it by
// its last gulp, 2.5 s ago, below bursts read since, so it is the one to give way. Its bytes that
// wait unread kept the least rate since (100 KB, where 2.5 s at 8 KB/s bring 20 KB): it is read,
// not answered that it had no room. A holder with a byte waiting after the same silence is.
TEST_F(FullWaitingRoomTest, AnUploadWhoseUnreadBytesKeptTheRateIsReadWhenItGivesWay) {
  struct Case {
    size_t unread;
    bool refused;
  };
  for (const Case& each : {Case{100'000, false}, Case{1, true}}) {
    SCOPED_TRACE(each.unread);
    const auto now = std::chrono::steady_clock::now();
    const int burst = Park(Sent::kRequest, 65'536);
    const int later_burst = Park(Sent::kRequest, 65'536);
    // Parked last, it gives way as it comes, before the room could see its bytes.
    auto upload = Connect(Sent::kRequest, std::string(each.unread, 'u'));
    upload->Meter().ClientsTurn(now - 6s);
    for (int second = 6; second >= 3; --second) {
      upload->Meter().Count(1'000'000, now - std::chrono::seconds(second) + 500ms);
    }
    const int lagged = Park(std::move(upload));
    EXPECT_EQ(WaitForServed(1), (std::vector<Served>{{lagged, each.refused}}));
    EXPECT_TRUE(Open(burst) && Open(later_burst));
    dispatch_.Stop();
    std::string error;
    ASSERT_TRUE(dispatch_.Start(error)) << error;
    std::lock_guard<std::mutex> guard(lock_);
    served_.clear();
  }
}

// A TLS client's next flight, sent in its turn after the server's, waits unread while the
// service lags: when its handshake gives way it is read, not closed. A drip of a hello, whose
// bytes were read since its turn began, is closed when it gives way, its next byte unread.
TEST_F(FullWaitingRoomTest, AHandshakesFlightWaitingUnreadInItsTurnIsReadNotClosed) {
  const auto now = std::chrono::steady_clock::now();
  const int burst = Park(Sent::kRequest, 24'576);
  const int later_burst = Park(Sent::kRequest, 24'576);
  auto in_its_turn = Connect(Sent::kNoRequest, std::string(300, 'f'));
  in_its_turn->Meter().Count(300, now - 1s);      // its hello
  in_its_turn->Meter().ClientsTurn(now - 900ms);  // the server's flight went out
  const int client = Park(std::move(in_its_turn));
  EXPECT_EQ(WaitForServed(1), (std::vector<Served>{{client, false}}));
  EXPECT_TRUE(Open(burst) && Open(later_burst));
}

TEST_F(FullWaitingRoomTest, AHelloDripWaitingUnreadIsClosedWhenItGivesWay) {
  const auto now = std::chrono::steady_clock::now();
  const int burst = Park(Sent::kRequest, 24'576);
  const int later_burst = Park(Sent::kRequest, 24'576);
  auto drip = Connect(Sent::kNoRequest, "d");
  drip->Meter().ClientsTurn(now - 2s);  // accepted; the server has said nothing
  drip->Meter().Count(64, now - 2s);
  drip->Meter().Count(1, now - 1s);
  const int client = Park(std::move(drip));
  EXPECT_TRUE(Closed(client));
  EXPECT_TRUE(Open(burst) && Open(later_burst));
  EXPECT_TRUE(WaitForServed(0).empty());
}

// A silent newcomer that gives way has nothing to read: it is closed, as before.
TEST_F(FullWaitingRoomTest, ASilentNewcomerThatGivesWayIsClosedUnanswered) {
  const int burst = Park(Sent::kRequest, 24'576);
  const int later_burst = Park(Sent::kRequest, 24'576);
  const int silent = Park(Sent::kNothing, 0, {}, std::chrono::steady_clock::now() - 1s);
  EXPECT_TRUE(Closed(silent));
  EXPECT_TRUE(Open(burst) && Open(later_burst));
  EXPECT_TRUE(WaitForServed(0).empty());
}

// A stalled handshake has no request to answer: it is closed.
TEST_F(FullWaitingRoomTest, AStalledHandshakeMakesWayClosedUnanswered) {
  const int handshake = Park(Sent::kNoRequest, 20);
  const int request = Park(Sent::kRequest, 500'000);
  const int fresh = Park(Sent::kNothing, 0);
  EXPECT_TRUE(Closed(handshake));
  EXPECT_TRUE(Open(request) && Open(fresh));
  EXPECT_TRUE(WaitForServed(0).empty());
}

// When the lines hold as many as may wait, a connection whose request came is still answered
// (refused unread, outside its address's places) rather than closed with nothing.
TEST(FullLinesTest, ARequestPastFullLinesIsAnsweredNotClosed) {
  ServiceLimits limits;
  limits.idle_connection_limit = 2;
  limits.connection_workers = 1;
  limits.connections_per_address = 1;  // every socket pair has the same address
  std::mutex lock;
  std::condition_variable changed;
  bool release = false;
  std::vector<std::pair<int, bool>> served;  // client, evicted
  ConnectionDispatch dispatch(limits, [&](std::unique_ptr<ServiceConnection> connection) {
    auto& paired = static_cast<PairedConnection&>(*connection);
    std::unique_lock<std::mutex> guard(lock);
    served.emplace_back(paired.client(), paired.Share().Evicted());
    changed.notify_all();
    changed.wait_for(guard, 10s, [&] { return release; });
  });
  std::string error;
  ASSERT_TRUE(dispatch.Start(error)) << error;
  std::vector<int> clients;
  // Each has sent its request; the first holds the only worker, the next two wait in the line.
  const auto park_request = [&] {
    int ends[2];
    EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
    clients.push_back(ends[1]);
    EXPECT_EQ(send(ends[1], "<r/>", 4, 0), 4);
    dispatch.Park(
        std::make_unique<PairedConnection>(dispatch.Budget(), ends[0], Sent::kNothing, ends[1]),
        30s);
  };
  const auto wait_until = [&](auto condition) {
    const auto until = std::chrono::steady_clock::now() + 10s;
    while (!condition() && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(5ms);
    }
    return condition();
  };
  park_request();
  ASSERT_TRUE(wait_until([&] {
    std::lock_guard<std::mutex> guard(lock);
    return served.size() == 1;
  }));
  park_request();
  ASSERT_TRUE(wait_until([&] { return dispatch.LinedCount() == 1; }));
  park_request();
  ASSERT_TRUE(wait_until([&] { return dispatch.LinedCount() == 2; }));
  park_request();  // the lines are full
  {
    std::lock_guard<std::mutex> guard(lock);
    release = true;
    changed.notify_all();
  }
  ASSERT_TRUE(wait_until([&] {
    std::lock_guard<std::mutex> guard(lock);
    return served.size() == 4;
  })) << "a request past the full lines was closed with nothing";
  {
    std::lock_guard<std::mutex> guard(lock);
    EXPECT_NE(std::find(served.begin(), served.end(), std::make_pair(clients.back(), true)),
              served.end())
        << "the last request was not refused";
  }
  dispatch.Stop();
  for (const int client : clients) close(client);
}

// Past the limit a newcomer is taken only in place of one that makes way (a connection silent past
// its moment), and only while the room itself is full, so that the one making way gives way as
// the newcomer is parked. With a connection out on a worker the room is not full: a newcomer taken
// then would be parked with nobody giving way, and the connection handed back later would find the
// room full and close the one cheapest then, whose moment had not come (on a busy machine, clients
// on time closed in their handshake or before their request came).
TEST_F(FullWaitingRoomTest, ANewcomerTakesThePlaceOfOneThatMakesWayOnlyWhileTheRoomIsFull) {
  const int silent = Park(Sent::kNothing, 0, {}, std::chrono::steady_clock::now() - 2s);
  auto on_a_worker = Connect(Sent::kNothing, {});
  EXPECT_FALSE(dispatch_.HasPlace()) << "the one out on a worker has its place";
  const int handed_back = Park(std::move(on_a_worker));
  EXPECT_TRUE(dispatch_.HasPlace()) << "the silent one makes way";
  const int newcomer = Park(Sent::kNothing, 0);
  EXPECT_TRUE(Closed(silent));
  EXPECT_TRUE(Open(handed_back) && Open(newcomer));
}

}  // namespace
