// Connections that send nothing, or send slowly, do not starve the request services: idle ones
// wait without a worker (2,000 of them leave a good request answered within a second, over HTTP
// and HTTPS), one client address's slow senders take no more than its share of the workers, and
// the socket service answers a connection that stays silent without having held a worker.
#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/resource.h>

#include <chrono>
#include <string>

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

constexpr int kIdleConnections = 2000;

// Whether this process may hold a descriptor for each idle connection besides its own: the
// service raises its soft limit to the hard one, which must leave room for them.
bool DescriptorsAllow(int connections) {
  rlimit limit{};
  getrlimit(RLIMIT_NOFILE, &limit);
  return limit.rlim_max == RLIM_INFINITY ||
         limit.rlim_max >= static_cast<rlim_t>(connections) + 1024;
}

// Waits until the service holds at least `count` waiting connections.
bool WaitForWaiting(const HttpService& service, size_t count) {
  const auto until = Clock::now() + 30s;
  while (service.WaitingConnections() < count) {
    if (Clock::now() > until) return false;
    std::this_thread::sleep_for(10ms);
  }
  return true;
}

class IdleConnectionsTest : public ::testing::TestWithParam<const char*> {
 protected:
  void StartService(const std::string& type, ServiceLimits limits = ServiceLimits{}) {
    TlsContext tls;
    if (type == "HTTPS") {
      std::string error;
      tls = MakeServerTlsContext(WriteTlsTestFiles(installation_.NewFolder("tls"), "807162"),
                                 "807162", error);
      ASSERT_NE(tls, nullptr) << error;
    }
    service_ = std::make_unique<HttpService>(port_, limits);
    std::string error;
    ASSERT_TRUE(service_->Start(type, "127.0.0.1", 0, std::move(tls), error)) << error;
  }

  // One request over the service's type; the body of the answer, or what went wrong.
  std::string Post(const std::string& type, const std::string& body) {
    std::unique_ptr<httplib::ClientImpl> client;
    if (type == "HTTPS") {
      auto tls = std::make_unique<httplib::SSLClient>("127.0.0.1", service_->BoundPort());
      tls->enable_server_certificate_verification(false);
      client = std::move(tls);
    } else {
      client = std::make_unique<httplib::ClientImpl>("127.0.0.1", service_->BoundPort());
    }
    client->set_read_timeout(20, 0);
    auto answer = client->Post("/", body, "text/xml");
    return answer ? answer->body : "no answer: " + httplib::to_string(answer.error());
  }

  qvtest::TestInstallation installation_;
  ScopedIdLanguageLayer language_;
  FakeManagerPort port_;
  std::unique_ptr<HttpService> service_;
};

TEST_P(IdleConnectionsTest, TwoThousandIdleConnectionsLeaveAGoodRequestAnsweredWithinASecond) {
  const std::string type = GetParam();
  if (!DescriptorsAllow(kIdleConnections)) {
    GTEST_SKIP() << "the hard limit of open descriptors is below " << kIdleConnections + 1024;
  }
  StartService(type);
  HeldConnections idle(QV_MANAGER_LOAD_CLIENT, service_->BoundPort(), kIdleConnections);
  ASSERT_EQ(idle.held(), kIdleConnections);
  ASSERT_TRUE(WaitForWaiting(*service_, kIdleConnections)) << service_->WaitingConnections();

  const auto start = Clock::now();
  EXPECT_EQ(Post(type, "<good/>"), "<echo><good/>");
  // A functional bound: without the waiting room the 64 workers would each hold an idle
  // connection until its read time-out (30 s).
  EXPECT_LT(Clock::now() - start, 1s);
  EXPECT_EQ(idle.Release(), kIdleConnections) << "the idle connections were held, not dropped";
}

INSTANTIATE_TEST_SUITE_P(HttpAndHttps, IdleConnectionsTest, ::testing::Values("HTTP", "HTTPS"),
                         [](const auto& info) { return std::string(info.param); });

class SlowSendersTest : public IdleConnectionsTest {};

TEST_F(SlowSendersTest, OneAddressSlowSendersLeaveTheOtherAddressesTheirWorkers) {
  ServiceLimits limits;
  limits.connection_workers = 2;
  limits.connections_per_address = 1;
  limits.request_read_timeout = 5s;
  StartService("HTTP", limits);
  // Two clients of another machine send the start of a request and stop: the first holds one
  // worker until its read time-out, the second waits for its address's turn without one.
  RawClient first(service_->BoundPort(), "127.0.0.2");
  RawClient second(service_->BoundPort(), "127.0.0.2");
  ASSERT_TRUE(first.connected() && second.connected()) << "127.0.0.2 is not a loopback address";
  ASSERT_TRUE(first.Send("POST / HTTP/1.1\r\n"));
  ASSERT_TRUE(second.Send("POST / HTTP/1.1\r\n"));
  std::this_thread::sleep_for(200ms);

  const auto start = Clock::now();
  EXPECT_EQ(Post("HTTP", "<good/>"), "<echo><good/>");
  EXPECT_LT(Clock::now() - start, 2s) << "the slow senders held every worker";
}

TEST(SocketSilenceTest, ASilentConnectionIsAnsweredAfterTheDataWaitWithoutHoldingAWorker) {
  ScopedIdLanguageLayer language;
  FakeManagerPort port;
  ServiceLimits limits;
  limits.connection_workers = 1;
  // The socket service's data wait: a worker held by the silent connection would keep the
  // talking client waiting this long, well past the bound below, whatever the machine's load.
  limits.write_timeout = 6s;
  SocketService service(port, limits);
  std::string error;
  ASSERT_TRUE(service.Start("127.0.0.1", 0, error)) << error;

  RawClient silent(service.BoundPort());
  ASSERT_TRUE(silent.connected());
  std::this_thread::sleep_for(100ms);
  // The one worker is free for a client that sends its packet.
  RawClient talking(service.BoundPort());
  const auto start = Clock::now();
  ASSERT_TRUE(talking.Send("00000004<r/>"));
  EXPECT_EQ(talking.ReadAll(10s), "18      <echo>00000004<r/>");
  EXPECT_LT(Clock::now() - start, 4s);
  // The silent one still gets its answer once the data wait has passed.
  EXPECT_EQ(silent.ReadAll(20s), "22      ERR -9 SDKM009 SDKM009");
  service.Stop();
}

}  // namespace
