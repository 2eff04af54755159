// The accept loop's end takes every connection whose connect had succeeded, also those the loop
// had not come to, before the listening socket closes: their clients are answered, not reset;
// a client that connects after the end is refused. The loop empties the listen queue whatever
// the service decides: connections without a place wait in its holding area, handed over in the
// order they came once a place frees or the area is full.
#include "manager/core/service/connection_acceptor.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "support/raw_client.h"

namespace {

using namespace std::chrono_literals;

// A bound loopback socket on a free port.
int BoundSocket(int& port) {
  const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    return -1;
  }
  port = ntohs(address.sin_port);
  return listener;
}

TEST(ConnectionAcceptorTest, TheEndTakesTheConnectionsTheLoopHadNotComeTo) {
  constexpr int kBacklog = 16;
  int port = 0;
  const int listener = BoundSocket(port);
  ASSERT_GE(listener, 0);
  // The loop is held in its first connection while the others wait in the backlog.
  std::mutex lock;
  std::condition_variable changed;
  bool held = false;
  bool released = false;
  int taken = 0;
  ConnectionAcceptor acceptor;
  std::string error;
  ASSERT_TRUE(acceptor.Start(
      listener,
      [&](int socket) {
        // Each is answered and closed by the service.
        EXPECT_EQ(send(socket, "ok", 2, MSG_NOSIGNAL), 2);
        close(socket);
        std::unique_lock<std::mutex> guard(lock);
        ++taken;
        held = true;
        changed.notify_all();
        changed.wait_for(guard, 20s, [&] { return released; });
      },
      error))
      << error;
  RawClient first(port);
  ASSERT_TRUE(first.connected());
  {
    std::unique_lock<std::mutex> guard(lock);
    ASSERT_TRUE(changed.wait_for(guard, 20s, [&] { return held; }));
  }
  std::vector<std::unique_ptr<RawClient>> waiting;
  for (int i = 0; i < kBacklog; ++i) {
    waiting.push_back(std::make_unique<RawClient>(port));
    ASSERT_TRUE(waiting.back()->connected());
  }

  std::thread stopping([&] { acceptor.Stop(); });
  std::this_thread::sleep_for(50ms);  // the end has begun; the loop still holds the first
  {
    std::lock_guard<std::mutex> guard(lock);
    released = true;
    changed.notify_all();
  }
  stopping.join();
  EXPECT_EQ(taken, kBacklog + 1);
  EXPECT_EQ(first.ReadAll(5s), "ok");
  for (auto& client : waiting) EXPECT_EQ(client->ReadAll(5s), "ok") << "reset by the close";
  EXPECT_FALSE(RawClient(port).connected()) << "a connection was taken after the end";
}

// The client's port of an accepted connection: which client it is.
int PeerPort(int socket) {
  sockaddr_in peer{};
  socklen_t length = sizeof peer;
  getpeername(socket, reinterpret_cast<sockaddr*>(&peer), &length);
  return ntohs(peer.sin_port);
}

int LocalPort(int socket) {
  sockaddr_in local{};
  socklen_t length = sizeof local;
  getsockname(socket, reinterpret_cast<sockaddr*>(&local), &length);
  return ntohs(local.sin_port);
}

TEST(ConnectionAcceptorTest, ConnectionsWithoutAPlaceWaitAcceptedAndLeaveInTheOrderTheyCame) {
  constexpr size_t kHolding = 20;
  constexpr int kClients = 50;
  int port = 0;
  const int listener = BoundSocket(port);
  ASSERT_GE(listener, 0);
  std::atomic<bool> place{false};
  std::mutex lock;
  std::vector<int> taken;  // the clients' ports, in the order handed over
  ConnectionAcceptor acceptor;
  std::string error;
  ASSERT_TRUE(acceptor.Start(
      listener,
      [&](int socket) {
        std::lock_guard<std::mutex> guard(lock);
        taken.push_back(PeerPort(socket));
        close(socket);
      },
      error, {kHolding, [&] { return place.load(); }, {}}))
      << error;
  EXPECT_GT(acceptor.ListenQueue(), 0u);
  std::vector<std::unique_ptr<RawClient>> clients;
  std::vector<int> order;
  for (int i = 0; i < kClients; ++i) {
    clients.push_back(std::make_unique<RawClient>(port));
    ASSERT_TRUE(clients.back()->connected());
    order.push_back(LocalPort(clients.back()->fd()));
  }
  const auto until = std::chrono::steady_clock::now() + 20s;
  while (acceptor.CountsSoFar().accepted < kClients && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(1ms);
  }
  // Every one was accepted; past the holding area the oldest were handed over, the rest wait.
  const ConnectionAcceptor::Counts counts = acceptor.CountsSoFar();
  EXPECT_EQ(counts.accepted, static_cast<uint64_t>(kClients));
  EXPECT_EQ(counts.handed_when_full, static_cast<uint64_t>(kClients - kHolding));
  EXPECT_EQ(counts.most_held, kHolding);
  {
    std::lock_guard<std::mutex> guard(lock);
    EXPECT_EQ(taken, std::vector<int>(order.begin(), order.begin() + (kClients - kHolding)));
  }
  place.store(true);
  while (std::chrono::steady_clock::now() < until) {
    {
      std::lock_guard<std::mutex> guard(lock);
      if (taken.size() == static_cast<size_t>(kClients)) break;
    }
    std::this_thread::sleep_for(1ms);
  }
  std::lock_guard<std::mutex> guard(lock);
  EXPECT_EQ(taken, order);
}

// Allowed clients' connections leave the holding area before refused addresses' ones, each line
// in the order it came; when the area is full, a refused one leaves first.
TEST(ConnectionAcceptorTest, AllowedClientsLeaveTheHoldingAreaBeforeRefusedOnes) {
  constexpr size_t kHolding = 6;
  int port = 0;
  const int listener = BoundSocket(port);
  ASSERT_GE(listener, 0);
  std::atomic<bool> place{false};
  std::mutex lock;
  std::vector<int> taken;
  ConnectionAcceptor acceptor;
  std::string error;
  ASSERT_TRUE(acceptor.Start(
      listener,
      [&](int socket) {
        std::lock_guard<std::mutex> guard(lock);
        taken.push_back(PeerPort(socket));
        close(socket);
      },
      error,
      {kHolding, [&] { return place.load(); },
       [](int socket) {
         sockaddr_in peer{};
         socklen_t length = sizeof peer;
         getpeername(socket, reinterpret_cast<sockaddr*>(&peer), &length);
         return peer.sin_addr.s_addr == htonl(INADDR_LOOPBACK);  // 127.0.0.1 is allowed
       }}))
      << error;
  // Refused, allowed, refused, allowed...: eight clients for a holding area of six.
  std::vector<std::unique_ptr<RawClient>> clients;
  std::vector<int> allowed;
  std::vector<int> refused;
  for (int i = 0; i < 8; ++i) {
    clients.push_back(std::make_unique<RawClient>(port, i % 2 == 0 ? "127.0.0.2" : "127.0.0.1"));
    ASSERT_TRUE(clients.back()->connected());
    (i % 2 == 0 ? refused : allowed).push_back(LocalPort(clients.back()->fd()));
  }
  const auto until = std::chrono::steady_clock::now() + 20s;
  while (acceptor.CountsSoFar().accepted < 8 && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(1ms);
  }
  {
    // Full twice: the two oldest refused ones left.
    std::lock_guard<std::mutex> guard(lock);
    EXPECT_EQ(taken, std::vector<int>(refused.begin(), refused.begin() + 2));
  }
  place.store(true);
  while (std::chrono::steady_clock::now() < until) {
    {
      std::lock_guard<std::mutex> guard(lock);
      if (taken.size() == 8) break;
    }
    std::this_thread::sleep_for(1ms);
  }
  std::vector<int> expected(refused.begin(), refused.begin() + 2);
  expected.insert(expected.end(), allowed.begin(), allowed.end());
  expected.insert(expected.end(), refused.begin() + 2, refused.end());
  std::lock_guard<std::mutex> guard(lock);
  EXPECT_EQ(taken, expected);
}

}  // namespace
