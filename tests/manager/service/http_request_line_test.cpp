// A request line is read by one rule, whether the request arrives whole or its body comes after
// its head: a blank before the method or around it is refused with 400 and the connection closed
// both ways, and a sound line is served both ways.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "manager/core/service/http_service.h"
#include "support/fake_manager_port.h"
#include "support/id_language_layer.h"
#include "support/raw_client.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

class HttpRequestLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(service_.Start("HTTP", "127.0.0.1", 0, nullptr, error)) << error;
  }

  ScopedIdLanguageLayer language_;
  FakeManagerPort port_;
  HttpService service_{port_, ServiceLimits{}};
};

TEST_F(HttpRequestLineTest, ABlankAroundTheMethodIsRefusedAlikeWholeOrSplit) {
  constexpr const char* kServed = "HTTP/1.1 200 OK\r\n";
  constexpr const char* kBadRequest = "HTTP/1.1 400 Bad Request\r\n";
  const struct {
    const char* name;
    std::string line;
    const char* answer;  // how the answer starts
  } cases[] = {
      {"a sound line", "POST / HTTP/1.1", kServed},
      {"a blank before the method", " POST / HTTP/1.1", kBadRequest},
      {"a tab before the method", "\tPOST / HTTP/1.1", kBadRequest},
      {"a tab after the method", "POST\t / HTTP/1.1", kBadRequest},
      {"two blanks after the method", "POST  / HTTP/1.1", kBadRequest},
      {"a blank at the line's end", "POST / HTTP/1.1 ", kBadRequest},
      {"a line beyond the bound", "POST /" + std::string(9000, 'a') + " HTTP/1.1",
       "HTTP/1.1 414 URI Too Long\r\n"},
      // Refused by the HTTP library itself: its one answer, and the connection closed.
      {"a method in lower case", "post / HTTP/1.1", kBadRequest},
  };
  const std::string body = "<r/>";
  int served = 0;
  for (const auto& c : cases) {
    for (const bool split : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (split ? ", body after its head" : ", whole"));
      const std::string head =
          c.line + "\r\nHost: x\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n";
      RawClient client(service_.BoundPort());
      ASSERT_TRUE(client.connected());
      std::string answer;
      if (split) {
        ASSERT_TRUE(client.Send(head));
        // The body comes 0.3 s after the head, unless the head alone has been answered.
        answer = client.ReadOnce(300ms);
        client.Send(body);  // fails once the service has closed the connection
      } else {
        ASSERT_TRUE(client.Send(head + body));
      }
      client.EndSending();
      const auto start = Clock::now();
      answer += client.ReadAll(5s);
      EXPECT_LT(Clock::now() - start, 4s) << "the service closes the connection";
      EXPECT_EQ(answer.rfind(c.answer, 0), 0u) << answer;
      if (c.answer == kServed) {
        ++served;
        EXPECT_NE(answer.find("\r\n\r\n<echo><r/>"), std::string::npos) << answer;
      } else {
        EXPECT_NE(answer.find("\r\nConnection: close\r\n"), std::string::npos) << answer;
        EXPECT_EQ(answer.find("HTTP/", 1), std::string::npos) << "one answer: " << answer;
      }
    }
  }
  EXPECT_EQ(port_.Received(), std::vector<std::string>(served, body));
}

// The HTTP library stops reading a request at a header line it refuses (one beyond its bound of
// 8 KB): the bytes after it are dropped with the connection, never served as a next request.
TEST_F(HttpRequestLineTest, NoRequestIsServedFromTheBytesOfARefusedOne) {
  const std::string hidden = "GET /?REQDATA=hidden HTTP/1.1\r\nHost: x\r\n\r\n";
  RawClient client(service_.BoundPort());
  ASSERT_TRUE(client.connected());
  ASSERT_TRUE(client.Send("POST / HTTP/1.1\r\nHost: x\r\nX-Long: " + std::string(9000, 'h') +
                          "\r\nContent-Length: " + std::to_string(hidden.size()) + "\r\n\r\n" +
                          hidden));
  const std::string answer = client.ReadAll(5s);
  EXPECT_EQ(answer.rfind("HTTP/1.1 400 Bad Request\r\n", 0), 0u) << answer;
  EXPECT_EQ(answer.find("HTTP/", 1), std::string::npos) << "one answer: " << answer;
  EXPECT_TRUE(port_.Received().empty());
}

}  // namespace
