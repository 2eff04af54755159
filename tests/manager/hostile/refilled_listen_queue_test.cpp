// A crowd that refills the listen queue faster than the service takes it keeps no good client's
// connect waiting: more clients than the system's listen queue holds (net.core.somaxconn and
// 1,000 more) each send a whole request 0.2 s after their connect and open a new connection once
// answered, beside a room of 60, while the service's accepting thread lags (each address check
// takes a tenth of a millisecond, as on a machine whose cores are busy). The service accepts
// them into its holding area ahead of the room's decisions, so the listen queue holds no more than
// what the holding area leaves of the crowd, never half the queue (sampled from /proc/net/tcp
// throughout), and good clients that connect once the crowd has opened (or once the queue is
// nearly full) are each taken at their first SYN: nothing sent again on their connections, which
// a SYN dropped at a full queue, or a syncookie connection's dropped segment, would show (the
// slowest connect is printed, not asserted); their requests, half-closed or in two writes, are
// answered, none reset.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/resource.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "installation/test_installation.h"
#include "manager/core/service/http_service.h"
#include "manager/core/service/socket_service.h"
#include "support/fake_manager_port.h"
#include "support/held_connections.h"
#include "support/id_language_layer.h"
#include "support/raw_client.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

struct QueueCase {
  const char* type;
  const char* kind;  // the load client's kind
};

// The listen queue the system grants at most (0 when unknown).
size_t SystemListenQueue() {
  size_t most = 0;
  std::ifstream("/proc/sys/net/core/somaxconn") >> most;
  return most;
}

// The connections waiting in the accept queue of the listening socket on 127.0.0.1:`port`: for
// a listening socket /proc/net/tcp shows the accept queue's length as rx_queue.
size_t AcceptQueueLength(int port) {
  std::ifstream table("/proc/net/tcp");
  std::string line;
  std::getline(table, line);
  char local[32];
  char state[8];
  char queues[32];
  while (std::getline(table, line)) {
    if (std::sscanf(line.c_str(), "%*s %31s %*s %7s %31s", local, state, queues) != 3) continue;
    unsigned address = 0;
    unsigned local_port = 0;
    unsigned sending = 0;
    unsigned waiting = 0;
    if (std::sscanf(local, "%x:%x", &address, &local_port) == 2 &&
        local_port == static_cast<unsigned>(port) && std::string(state) == "0A" &&
        std::sscanf(queues, "%x:%x", &sending, &waiting) == 2) {
      return waiting;
    }
  }
  return 0;
}

bool DescriptorsForCrowd(rlim_t needed) {
  rlimit limit{};
  getrlimit(RLIMIT_NOFILE, &limit);
  limit.rlim_cur = limit.rlim_max;
  setrlimit(RLIMIT_NOFILE, &limit);
  return limit.rlim_max == RLIM_INFINITY || limit.rlim_max >= needed;
}

class RefilledListenQueueTest : public ::testing::TestWithParam<QueueCase> {
 protected:
  void SetUp() override {
    port_.record_texts = false;
    port_.address_check_us = 100;
  }

  void StartService() {
    ServiceLimits limits;
    limits.idle_connection_limit = 60;
    limits.request_read_timeout = 300s;
    limits.write_timeout = 300s;
    std::string error;
    if (Socket()) {
      socket_ = std::make_unique<SocketService>(port_, limits);
      ASSERT_TRUE(socket_->Start("127.0.0.1", 0, error)) << error;
    } else {
      http_ = std::make_unique<HttpService>(port_, limits);
      ASSERT_TRUE(http_->Start(GetParam().type, "127.0.0.1", 0, {}, error)) << error;
    }
  }
  bool Socket() const { return std::string(GetParam().type) == "SOCKET"; }
  int Port() const { return socket_ ? socket_->BoundPort() : http_->BoundPort(); }
  std::string RequestBytes(const std::string& packet) const {
    if (Socket()) {
      char header[9];
      std::snprintf(header, sizeof header, "%-8zu", packet.size());
      return header + packet;
    }
    return "POST / HTTP/1.1\r\nHost: x\r\nConnection: close\r\nContent-Type: text/xml\r\n"
           "Content-Length: " +
           std::to_string(packet.size()) + "\r\n\r\n" + packet;
  }

  // A good client's exchange, half-closed or in two writes: what went wrong, empty when nothing
  // did; `connect` is set to the time its connect took.
  std::string Probe(int number, Clock::duration& connect) const {
    const std::string packet = "<good n=\"" + std::to_string(number) + "\"/>";
    const std::string bytes = RequestBytes(packet);
    const auto start = Clock::now();
    RawClient client(Port(), "127.0.0.3");
    connect = Clock::now() - start;
    if (!client.connected()) return "no connection";
    if (client.SentAgain() != 0) return "its connect was sent again";
    bool sent = true;
    if (number % 2 == 0) {
      sent = client.Send(bytes);
      client.EndSending();
    } else {
      sent = client.Send(bytes.substr(0, 6));
      std::this_thread::sleep_for(50ms);
      sent = sent && client.Send(bytes.substr(6));
    }
    const std::string answer = client.ReadAll(120s);
    if (!sent) return "reset while it wrote";
    if (answer.find(packet) == std::string::npos) return "answered \"" + answer.substr(0, 200) + "\"";
    if (client.SentAgain() != 0) return "answered, a segment sent again";
    return "";
  }

  qvtest::TestInstallation installation_;
  ScopedIdLanguageLayer language_;
  FakeManagerPort port_;
  std::unique_ptr<HttpService> http_;
  std::unique_ptr<SocketService> socket_;
};

TEST_P(RefilledListenQueueTest, AGoodClientsConnectIsTakenAtOnceAndItsRequestAnswered) {
  constexpr size_t kMoreThanTheQueue = 1'000;
  constexpr int kAddresses = 500;
  constexpr int kProbes = 8;
  const size_t queue = SystemListenQueue();
  if (queue < 1'024 || queue > 8'192) {
    GTEST_SKIP() << "net.core.somaxconn is " << queue << ", outside what this crowd is sized for";
  }
  const size_t clients = queue + kMoreThanTheQueue;
  if (!DescriptorsForCrowd(2 * clients + 1'024)) GTEST_SKIP() << "too few descriptors";
  StartService();
  std::unique_ptr<HeldConnections> crowd;
  std::atomic<bool> opened{false};
  std::thread opening([&] {
    crowd = std::make_unique<HeldConnections>(
        QV_MANAGER_LOAD_CLIENT,
        std::vector<std::string>{"hold", GetParam().kind, std::to_string(Port()),
                                 std::to_string(clients), "0", "10", std::to_string(kAddresses),
                                 "2048", "whole:200"});
    opened.store(true);
  });
  // The probes start once the crowd has opened its connections, or once the listen queue is
  // nearly full, whichever comes first.
  size_t longest_queue = 0;
  while (!opened.load()) {
    longest_queue = std::max(longest_queue, AcceptQueueLength(Port()));
    if (16 * longest_queue >= 15 * queue) break;
    std::this_thread::sleep_for(1ms);
  }

  std::mutex lock;
  std::vector<std::string> failures;
  Clock::duration slowest_connect{};
  std::vector<std::thread> probes;
  for (int i = 0; i < kProbes; ++i) {
    probes.emplace_back([&, i] {
      Clock::duration connect{};
      const std::string failure = Probe(i, connect);
      std::lock_guard<std::mutex> guard(lock);
      slowest_connect = std::max(slowest_connect, connect);
      if (!failure.empty()) {
        failures.push_back("probe " + std::to_string(i) +
                           (i % 2 == 0 ? " (half-closed): " : " (two writes): ") + failure);
      }
    });
  }
  for (std::thread& probe : probes) probe.join();
  while (!opened.load()) {
    longest_queue = std::max(longest_queue, AcceptQueueLength(Port()));
    std::this_thread::sleep_for(1ms);
  }
  opening.join();
  ASSERT_EQ(crowd->held(), static_cast<int>(clients));
  crowd->Release();
  std::cout << GetParam().type << ": " << clients << " clients, " << crowd->Said()
            << "the longest accept queue seen " << longest_queue << " of " << queue
            << ", the slowest good connect "
            << std::chrono::duration_cast<std::chrono::milliseconds>(slowest_connect).count()
            << " ms\n";
  EXPECT_TRUE(failures.empty()) << testing::PrintToString(failures);
  EXPECT_LT(longest_queue, queue / 2) << "the crowd waited in the listen queue";
}

INSTANTIATE_TEST_SUITE_P(HttpAndSocket, RefilledListenQueueTest,
                         ::testing::Values(QueueCase{"HTTP", "http"},
                                           QueueCase{"SOCKET", "socket"}),
                         [](const auto& info) { return std::string(info.param.type); });

}  // namespace
