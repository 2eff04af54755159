// A request the process can find no memory for (its address-space limit reached while the
// request is copied for its handler or handled: std::bad_alloc) is answered SDKM290, as one the
// service has no room for, and its connection closed: not answered with the system's error, nor
// closed with nothing. The allocator's failure is the handler's here, where a test can make it.
#include <gtest/gtest.h>

#include <chrono>
#include <new>
#include <string>

#include "manager/core/service/http_service.h"
#include "manager/core/service/socket_service.h"
#include "support/fake_manager_port.h"
#include "support/id_language_layer.h"
#include "support/raw_client.h"

namespace {

using namespace std::chrono_literals;

constexpr size_t kPagedBodyBytes = 100 * 1024;  // held in pages of its own while it came

class NoMemoryAnswerTest : public ::testing::Test {
 protected:
  NoMemoryAnswerTest() {
    port_.SetProcessor(
        [](const std::string&, RequestValues&) -> std::string { throw std::bad_alloc(); });
  }

  ScopedIdLanguageLayer language_;
  FakeManagerPort port_;
};

TEST_F(NoMemoryAnswerTest, TheHttpServiceAnswersNoRoomAndCloses) {
  HttpService service(port_, ServiceLimits{});
  std::string error;
  ASSERT_TRUE(service.Start("HTTP", "127.0.0.1", 0, nullptr, error)) << error;
  RawClient client(service.BoundPort());
  // Kept alive by its client: the service ends it after the answer.
  ASSERT_TRUE(client.Send(
      "POST / HTTP/1.1\r\nHost: x\r\nContent-Length: " + std::to_string(kPagedBodyBytes) +
      "\r\n\r\n" + std::string(kPagedBodyBytes, 'b')));
  const std::string answer = client.ReadAll(20s);
  EXPECT_NE(answer.find("SDKM290"), std::string::npos) << answer;
  EXPECT_NE(answer.find("Connection: close"), std::string::npos) << answer;
  EXPECT_EQ(answer.find("bad_alloc"), std::string::npos) << answer;
  service.Stop();
}

TEST_F(NoMemoryAnswerTest, TheSocketServiceAnswersNoRoom) {
  SocketService service(port_, ServiceLimits{});
  std::string error;
  ASSERT_TRUE(service.Start("127.0.0.1", 0, error)) << error;
  RawClient client(service.BoundPort());
  ASSERT_TRUE(
      client.Send(std::to_string(kPagedBodyBytes) + "  " + std::string(kPagedBodyBytes, 'b')));
  const std::string answer = client.ReadAll(20s);
  EXPECT_NE(answer.find("ERR -9 SDKM290"), std::string::npos) << answer;
  service.Stop();
}

}  // namespace
