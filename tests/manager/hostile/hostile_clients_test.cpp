// Clients that start requests and never finish them, or send them a byte a second, stop none of
// the four request services: such connections wait for the rest of their request without a
// worker, so that with 2,000 of them held from 100 addresses and 100 slow senders behind the
// good client's own address, the good client is answered within a second. An address that the
// allow-list refuses gets its SDKM035 answer without having held a worker while it sent slowly.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <iostream>
#include <string>
#include <thread>

#include "installation/built_paths.h"
#include "installation/test_installation.h"
#include "manager/core/service/http_service.h"
#include "manager/core/service/socket_service.h"
#include "support/fake_manager_port.h"
#include "support/held_connections.h"
#include "support/id_language_layer.h"
#include "support/raw_client.h"
#include "support/tls_test_files.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int kPartial = 1900;
constexpr int kSlow = 100;
constexpr int kAddresses = 100;  // 127.0.0.2 to 127.0.0.101
// The bound of the good client's wait for its answer, held connections open.
constexpr auto kAnswerBound = 1s;

struct ServiceCase {
  const char* type;
  const char* hold_kind;  // what the load client's hold mode sends
};

// Whether this process can hold descriptors for the service's side of every held connection.
bool RaiseDescriptors(rlim_t needed) {
  rlimit limit{};
  getrlimit(RLIMIT_NOFILE, &limit);
  limit.rlim_cur = limit.rlim_max;
  setrlimit(RLIMIT_NOFILE, &limit);
  return limit.rlim_max == RLIM_INFINITY || limit.rlim_max >= needed;
}

bool CanBindFrom(const char* address) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in local{};
  local.sin_family = AF_INET;
  inet_pton(AF_INET, address, &local.sin_addr);
  const bool bound = bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0;
  close(fd);
  return bound;
}

class HostileClientsTest : public ::testing::TestWithParam<ServiceCase> {
 protected:
  void StartService(ServiceLimits limits = ServiceLimits{}) {
    const std::string type = GetParam().type;
    std::string error;
    if (type == "SOCKET") {
      socket_ = std::make_unique<SocketService>(port_, limits);
      ASSERT_TRUE(socket_->Start("127.0.0.1", 0, error)) << error;
      return;
    }
    TlsContext tls;
    if (type == "HTTPS") {
      tls = MakeServerTlsContext(WriteTlsTestFiles(installation_.NewFolder("tls"), "807162"),
                                 "807162", error);
      ASSERT_NE(tls, nullptr) << error;
    }
    http_ = std::make_unique<HttpService>(port_, limits);
    ASSERT_TRUE(http_->Start(type, "127.0.0.1", 0, std::move(tls), error)) << error;
  }
  int Port() const { return socket_ ? socket_->BoundPort() : http_->BoundPort(); }
  size_t Waiting() const {
    return socket_ ? socket_->WaitingConnections() : http_->WaitingConnections();
  }
  bool WaitForWaiting(size_t count) const {
    const auto until = Clock::now() + 60s;
    while (Waiting() < count) {
      if (Clock::now() > until) return false;
      std::this_thread::sleep_for(20ms);
    }
    return true;
  }

  // One request of the service's kind from `from` (an HTTPS one from 127.0.0.1), waiting at most
  // `bound` for the answer: the answer, or what went wrong.
  std::string Request(const std::string& packet, const char* from = "127.0.0.1",
                      std::chrono::milliseconds bound = kAnswerBound) {
    const std::string type = GetParam().type;
    if (type == "HTTPS") {
      httplib::SSLClient client("127.0.0.1", Port());
      client.enable_server_certificate_verification(false);
      client.set_connection_timeout(bound);
      client.set_read_timeout(bound);
      client.set_write_timeout(bound);
      auto answer = client.Post("/", packet, "text/xml");
      return answer ? answer->body : "no answer: " + httplib::to_string(answer.error());
    }
    RawClient client(Port(), from);
    if (!client.connected()) return "no connection";
    std::string bytes;
    if (type == "SOCKET") {
      char header[9];
      std::snprintf(header, sizeof header, "%-8zu", packet.size());
      bytes = header + packet;
    } else {
      const std::string body =
          type == "HTTPWEB" ? "REQDATA=" + httplib::detail::encode_query_param(packet) : packet;
      bytes = "POST / HTTP/1.1\r\nHost: x\r\nConnection: close\r\nContent-Type: " +
              std::string(type == "HTTPWEB" ? "application/x-www-form-urlencoded" : "text/xml") +
              "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    }
    if (!client.Send(bytes)) return "not sent";
    return client.ReadAll(bound);
  }

  // A good request answered within the bound, with the time it took told.
  void ExpectGoodRequestAnswered(const char* when) {
    const auto start = Clock::now();
    const std::string answer = Request("<good/>");
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
    std::cout << GetParam().type << ": good request " << when << " answered in " << took.count()
              << " ms\n";
    EXPECT_NE(answer.find("<good/>"), std::string::npos)
        << "no answer within " << kAnswerBound.count() << " s " << when << ": " << answer;
  }

  qvtest::TestInstallation installation_;
  ScopedIdLanguageLayer language_;
  FakeManagerPort port_;
  std::unique_ptr<HttpService> http_;
  std::unique_ptr<SocketService> socket_;
};

TEST_P(HostileClientsTest, PartialAndSlowRequestsFromManyAddressesLeaveAGoodClientAnswered) {
  if (!RaiseDescriptors(2 * (kPartial + 2 * kSlow) + 1024)) {
    GTEST_SKIP() << "the hard limit of open descriptors is too low for the held connections";
  }
  if (!CanBindFrom("127.0.0.101")) GTEST_SKIP() << "the loopback range is not bindable here";
  // The held connections are to stay held however long a busy machine takes to open them.
  ServiceLimits limits;
  limits.request_read_timeout = 300s;
  limits.write_timeout = 300s;  // the socket service's data wait
  StartService(limits);
  const std::string port = std::to_string(Port());
  const std::string kind = GetParam().hold_kind;
  const auto setup = Clock::now();
  // 1,900 partial requests and 100 slow senders from 127.0.0.2 to 127.0.0.101 ...
  HeldConnections others(QV_MANAGER_LOAD_CLIENT,
                         {"hold", kind, port, std::to_string(kPartial), std::to_string(kSlow), "2",
                          std::to_string(kAddresses)});
  ASSERT_EQ(others.held(), kPartial + kSlow);
  // ... and 100 slow senders behind the good client's own address.
  HeldConnections neighbours(QV_MANAGER_LOAD_CLIENT,
                             {"hold", kind, port, "0", std::to_string(kSlow), "1", "1"});
  ASSERT_EQ(neighbours.held(), kSlow);
  ASSERT_TRUE(WaitForWaiting(kPartial + kSlow)) << Waiting();
  std::cout << GetParam().type << ": connections held after "
            << std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - setup).count()
            << " ms\n";

  ExpectGoodRequestAnswered("among 2,100 held connections");
  // The slow senders go on sending a byte a second meanwhile.
  std::this_thread::sleep_for(2s);
  ExpectGoodRequestAnswered("two seconds later");

  // The held connections were kept waiting, not dropped to make room.
  EXPECT_EQ(others.Release(), kPartial + kSlow);
  EXPECT_EQ(neighbours.Release(), kSlow);
}

TEST_P(HostileClientsTest, ARefusedAddressSendingSlowlyGetsItsAnswerWithoutHoldingAWorker) {
  if (std::string(GetParam().type) == "HTTPS") GTEST_SKIP() << "the raw client speaks no TLS";
  if (!CanBindFrom("127.0.0.2")) GTEST_SKIP() << "the loopback range is not bindable here";
  port_.SetAllowedClient("127.0.0.1");
  ServiceLimits limits;
  limits.connection_workers = 1;
  StartService(limits);
  // The refused address sends its request a byte every 20 ms, one to three seconds in all.
  std::string answer;
  std::thread refused([&] {
    RawClient client(Port(), "127.0.0.2");
    const std::string body = "REQDATA=%3Cr%2F%3E";
    const std::string bytes =
        std::string(GetParam().type) == "SOCKET"
            ? "00000018" + body
            : "POST / HTTP/1.1\r\nHost: x\r\nConnection: close\r\nContent-Type: "
              "application/x-www-form-urlencoded\r\nContent-Length: 18\r\n\r\n" +
                  body;
    for (const char byte : bytes) {
      if (!client.Send(std::string(1, byte))) break;
      std::this_thread::sleep_for(20ms);
    }
    answer = client.ReadAll(5s);
  });
  std::this_thread::sleep_for(300ms);
  // The one worker is free meanwhile.
  ExpectGoodRequestAnswered("while a refused address sends slowly");
  refused.join();
  EXPECT_NE(answer.find("SDKM035"), std::string::npos) << answer;
}

// Past the budget of gathered bytes a request is read while it is served, the way a worker reads
// a request that it waits for.
TEST_P(HostileClientsTest, WithTheGatheringBudgetSpentRequestsAreReadAsTheyAreServed) {
  ServiceLimits limits;
  limits.gathered_bytes_limit = 1;
  StartService(limits);
  const std::string packet = "<r>" + std::string(100'000, 'p') + "</r>";
  EXPECT_NE(Request(packet, "127.0.0.1", 10s).find(packet), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(EveryService, HostileClientsTest,
                         ::testing::Values(ServiceCase{"HTTP", "http"}, ServiceCase{"HTTPS", "tls"},
                                           ServiceCase{"HTTPWEB", "http"},
                                           ServiceCase{"SOCKET", "socket"}),
                         [](const auto& info) { return std::string(info.param.type); });

}  // namespace
