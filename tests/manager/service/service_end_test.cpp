// The request services at the program's end (BeginStop, then CloseConnections): no connection is
// taken from the moment the end begins, and a request that still comes on a connection taken
// before is answered with SDKM285 (it will not reach the bank) rather than closed unanswered.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "manager/core/service/http_service.h"
#include "manager/core/service/socket_exchange.h"
#include "manager/core/service/socket_service.h"
#include "support/fake_manager_port.h"
#include "support/id_language_layer.h"
#include "support/raw_client.h"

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

}  // namespace
