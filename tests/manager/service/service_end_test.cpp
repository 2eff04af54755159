// The request services at the program's end (BeginStop, then CloseConnections): no connection is
// taken from the moment the end begins but those whose connects had succeeded, and a request that
// still comes on a connection taken before is answered with SDKM285 (it will not reach the bank)
// rather than closed unanswered, or reset.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "installation/test_installation.h"
#include "manager/core/service/http_service.h"
#include "manager/core/service/socket_exchange.h"
#include "manager/core/service/socket_service.h"
#include "support/fake_manager_port.h"
#include "support/id_language_layer.h"
#include "support/raw_client.h"
#include "support/tls_test_files.h"

namespace {

using namespace std::chrono_literals;

constexpr char kEndingAnswer[] = "SDKM285 SDKM285";

std::string HttpRequest(const std::string& body, bool close) {
  return "POST / HTTP/1.1\r\nHost: x\r\n" + std::string(close ? "Connection: close\r\n" : "") +
         "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

std::string Framed(const std::string& packet) {
  return SocketResponseHeader(packet.size()) + packet;
}

class ServiceEndTest : public ::testing::Test {
 protected:
  ServiceEndTest() {
    port_.SetProcessor([this](const std::string& request, RequestValues&) {
      processed_.fetch_add(1);
      return "<echo>" + request;
    });
  }

  ScopedIdLanguageLayer language_;
  FakeManagerPort port_;
  std::atomic<int> processed_{0};
};

TEST_F(ServiceEndTest, TheSocketServiceRefusesNewClientsAndAnswersTheRequestOfAnOpenConnection) {
  SocketService service(port_, ServiceLimits{});
  std::string error;
  ASSERT_TRUE(service.Start("127.0.0.1", 0, error)) << error;
  const int bound = service.BoundPort();
  RawClient early(bound);
  ASSERT_TRUE(early.connected());
  // Taken before the end: its request, sent after the end began, is answered.
  ASSERT_TRUE(early.Send("0000"));

  service.BeginStop();
  EXPECT_FALSE(RawClient(bound).connected()) << "a connection was taken after the end began";
  ASSERT_TRUE(early.Send("0005<req>"));
  EXPECT_EQ(early.ReadAll(20s), Framed("ERR -9 " + std::string(kEndingAnswer)));
  EXPECT_EQ(processed_.load(), 0) << "a request read at the end was processed";
  // The exchange is logged as every other one.
  EXPECT_EQ(port_.Received(), std::vector<std::string>{"00000005<req>"});

  service.CloseConnections();
  service.Stop();
  EXPECT_FALSE(service.Serving());
}

TEST_F(ServiceEndTest, TheHttpServiceRefusesNewClientsAndAnswersARequestOnAKeptAliveConnection) {
  HttpService service(port_, ServiceLimits{});
  std::string error;
  ASSERT_TRUE(service.Start("HTTP", "127.0.0.1", 0, nullptr, error)) << error;
  const int bound = service.BoundPort();
  RawClient kept(bound);
  ASSERT_TRUE(kept.connected());
  ASSERT_TRUE(kept.Send(HttpRequest("<one>", false)));
  EXPECT_NE(kept.ReadOnce(20s).find("<echo><one>"), std::string::npos);

  service.BeginStop();
  EXPECT_FALSE(RawClient(bound).connected()) << "a connection was taken after the end began";
  // Not "Connection: close": the answer says the connection ends.
  ASSERT_TRUE(kept.Send(HttpRequest("<two>", false)));
  const std::string answer = kept.ReadAll(20s);
  EXPECT_EQ(answer.rfind("HTTP/1.1 200", 0), 0u) << answer;
  EXPECT_NE(answer.find("Connection: close"), std::string::npos) << answer;
  EXPECT_NE(answer.find("ERR -1 " + std::string(kEndingAnswer)), std::string::npos) << answer;
  EXPECT_EQ(processed_.load(), 1) << "a request read at the end was processed";

  service.CloseConnections();
  service.Stop();
  EXPECT_FALSE(service.Serving());
}

// Clients whose connects succeeded just before the end, in the listener's backlog or just taken
// from it, are answered SDKM285 once the end has begun, over TLS too, not reset.
class HttpServiceEndTest : public ServiceEndTest,
                           public ::testing::WithParamInterface<const char*> {
 protected:
  bool Tls() const { return std::string(GetParam()) == "HTTPS"; }
  void Start(HttpService& service) {
    TlsContext context;
    std::string error;
    if (Tls()) {
      context = MakeServerTlsContext(WriteTlsTestFiles(installation_.NewFolder("tls"), "807162"),
                                     "807162", error);
      ASSERT_NE(context, nullptr) << error;
    }
    ASSERT_TRUE(service.Start(GetParam(), "127.0.0.1", 0, std::move(context), error)) << error;
  }
  // Clients connected to the service, their TLS handshakes done when asked, each having sent
  // `request` (when not empty).
  void Connect(const HttpService& service, bool handshake, const std::string& request) {
    constexpr int kClients = 32;
    for (int i = 0; i < kClients; ++i) {
      clients_.push_back(std::make_unique<RawClient>(service.BoundPort(), nullptr, handshake));
      ASSERT_TRUE(clients_.back()->connected());
      ASSERT_TRUE(request.empty() || clients_.back()->Send(request));
    }
  }

  qvtest::TestInstallation installation_;
  std::vector<std::unique_ptr<RawClient>> clients_;
};

TEST_P(HttpServiceEndTest, ClientsWhoseConnectsSucceededBeforeTheEndAreAnswered) {
  HttpService service(port_, ServiceLimits{});
  ASSERT_NO_FATAL_FAILURE(Start(service));
  ASSERT_NO_FATAL_FAILURE(Connect(service, false, ""));

  service.BeginStop();
  for (auto& client : clients_) {
    ASSERT_TRUE(!Tls() || client->StartTls()) << "the handshake of a taken connection failed";
    ASSERT_TRUE(client->Send(HttpRequest("<late>", false)));
  }
  for (auto& client : clients_) {
    const std::string answer = client->ReadAll(20s);
    EXPECT_NE(answer.find("ERR -1 " + std::string(kEndingAnswer)), std::string::npos) << answer;
  }
  EXPECT_EQ(processed_.load(), 0) << "a request read at the end was processed";
  service.CloseConnections();
  service.Stop();
  EXPECT_FALSE(service.Serving());
}

// As the program ends: requests sent whole just before the end are answered (processed, or
// SDKM285) before the end, waiting while the service is busy, closes the connections.
TEST_P(HttpServiceEndTest, RequestsSentJustBeforeTheEndAreAnsweredBeforeTheConnectionsClose) {
  HttpService service(port_, ServiceLimits{});
  ASSERT_NO_FATAL_FAILURE(Start(service));
  ASSERT_NO_FATAL_FAILURE(Connect(service, Tls(), HttpRequest("<r/>", false)));

  service.BeginStop();
  // As the program's end waits for the answers, within its bound.
  const auto until = std::chrono::steady_clock::now() + 20s;
  while (service.Busy() && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(1ms);
  }
  service.CloseConnections();
  for (auto& client : clients_) {
    const std::string answer = client->ReadAll(20s);
    EXPECT_TRUE(answer.find("<echo><r/>") != std::string::npos ||
                answer.find("ERR -1 " + std::string(kEndingAnswer)) != std::string::npos)
        << "unanswered: " << answer;
  }
  service.Stop();
}

INSTANTIATE_TEST_SUITE_P(HttpAndHttps, HttpServiceEndTest, ::testing::Values("HTTP", "HTTPS"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
