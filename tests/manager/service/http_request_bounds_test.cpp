// What the HTTP service refuses before it processes a request: a compressed or otherwise encoded
// body (never inflated), a body above the largest request (stated, or read in chunks), and a
// header beyond its bytes or lines. Each refusal is the manager's error packet with its text, the
// request never reaches the processing, and a flood of refused requests leaves the memory alone.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "bombs/deflate_bomb.h"
#include "bombs/peak_memory.h"
#include "manager/core/service/http_service.h"
#include "support/fake_manager_port.h"
#include "support/id_language_layer.h"
#include "support/raw_client.h"

namespace {

using namespace std::chrono_literals;

std::string Post(const std::string& headers, const std::string& body) {
  return "POST / HTTP/1.1\r\nHost: x\r\nConnection: close\r\n" + headers + "\r\n" + body;
}

std::string WithLength(const std::string& headers, const std::string& body) {
  return Post(headers + "Content-Length: " + std::to_string(body.size()) + "\r\n", body);
}

std::string Chunked(const std::string& body) {
  char size[32];
  std::snprintf(size, sizeof size, "%zx", body.size());
  return std::string(size) + "\r\n" + body + "\r\n0\r\n\r\n";
}

// n header lines of the form "X-<i>: v". Post's requests have three more (Host, Connection and
// Content-Length).
std::string HeaderLines(size_t n) {
  std::string lines;
  for (size_t i = 0; i < n; ++i) lines += "X-" + std::to_string(i) + ": v\r\n";
  return lines;
}

class HttpRequestBoundsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    service_ = std::make_unique<HttpService>(port_, ServiceLimits{});
    std::string error;
    ASSERT_TRUE(service_->Start("HTTP", "127.0.0.1", 0, nullptr, error)) << error;
  }

  // The whole answer to the bytes, read until the service closes the connection. The bound only
  // keeps a lost answer from hanging the test: a 10 MB echo may take many seconds on a busy
  // machine.
  std::string Exchange(const std::string& request) {
    RawClient client(service_->BoundPort());
    if (!client.connected() || !client.Send(request)) return "no connection";
    return client.ReadAll(60s);
  }

  ScopedIdLanguageLayer language_;
  FakeManagerPort port_;
  std::unique_ptr<HttpService> service_;
};

TEST_F(HttpRequestBoundsTest, RefusedRequestsGetTheErrorPacketAndReachNothing) {
  const std::string gzip = bombs::GzipOfZeros(1 << 20);
  const std::string too_long = std::to_string(kLargestRequestBytes + 1);
  const struct {
    const char* name;
    std::string request;
    std::string answer;  // a part of the answer
  } cases[] = {
      {"a gzip body", WithLength("Content-Encoding: gzip\r\n", gzip), "ERR -1 SDKM236 SDKM236"},
      {"a deflate body among others", WithLength("Content-Encoding: identity, deflate\r\n", "x"),
       "ERR -1 SDKM236 SDKM236"},
      {"a compressed transfer coding", Post("Transfer-Encoding: gzip, chunked\r\n", Chunked(gzip)),
       "ERR -1 SDKM236 SDKM236"},
      {"two transfer codings", Post("Transfer-Encoding: chunked, chunked\r\n", Chunked("x")),
       "ERR -1 SDKM236 SDKM236"},
      // The body is never sent: the stated length alone refuses it.
      {"a stated length above the limit", Post("Content-Length: " + too_long + "\r\n", ""),
       "ERR -1 SDKM233 SDKM233"},
      {"a chunked body above the limit",
       Post("Transfer-Encoding: chunked\r\n", Chunked(std::string(kLargestRequestBytes + 1, 'a'))),
       "ERR -1 SDKM233 SDKM233"},
      {"a header line of 70,000 bytes",
       WithLength("X-Long: " + std::string(70'000, 'h') + "\r\n", "<r/>"),
       "ERR -1 SDKM237 SDKM237"},
      {"101 header lines", WithLength(HeaderLines(98), "<r/>"), "ERR -1 SDKM237 SDKM237"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string answer = Exchange(c.request);
    EXPECT_EQ(answer.rfind("HTTP/1.1 200", 0), 0u) << answer.substr(0, 200);
    EXPECT_NE(answer.find(c.answer), std::string::npos) << answer.substr(0, 400);
  }
  EXPECT_TRUE(port_.Received().empty());
}

TEST_F(HttpRequestBoundsTest, TheHttpWebServiceRefusesAnEncodedFormAlike) {
  service_->Stop();
  std::string error;
  ASSERT_TRUE(service_->Start("HTTPWEB", "127.0.0.1", 0, nullptr, error)) << error;
  const std::string answer =
      Exchange(WithLength("Content-Type: application/x-www-form-urlencoded\r\n"
                          "Content-Encoding: gzip\r\n",
                          bombs::GzipOfZeros(1 << 20)));
  EXPECT_NE(answer.find("ERR -1 SDKM236 SDKM236"), std::string::npos) << answer.substr(0, 400);
  EXPECT_TRUE(port_.Received().empty());
}

TEST_F(HttpRequestBoundsTest, PlainIdentityAndChunkedBodiesUpToTheBoundsAreServed) {
  const struct {
    const char* name;
    std::string request;
  } cases[] = {
      {"identity", WithLength("Content-Encoding: identity\r\n", "<r/>")},
      {"chunked", Post("Transfer-Encoding: chunked\r\n", Chunked("<r/>"))},
      {"100 header lines", WithLength(HeaderLines(97), "<r/>")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string answer = Exchange(c.request);
    EXPECT_NE(answer.find("<echo><r/>"), std::string::npos) << answer.substr(0, 400);
  }
  const std::string largest(kLargestRequestBytes, 'a');
  const std::string answer = Exchange(Post("Transfer-Encoding: chunked\r\n", Chunked(largest)));
  EXPECT_NE(answer.find("<echo>" + largest), std::string::npos) << answer.substr(0, 400);
}

TEST_F(HttpRequestBoundsTest, AFloodOfHugeHeadersLeavesTheMemoryAlone) {
  // Each flood request would make the HTTP parser hold a megabyte line, or 100,000 header
  // entries, without the bounds.
  const std::string long_line = Post("X-Flood: " + std::string(1 << 20, 'f') + "\r\n", "");
  const std::string many_lines = Post(HeaderLines(100'000), "");
  const bombs::PeakGrowth peak;
  std::vector<std::thread> flood;
  for (int i = 0; i < 32; ++i) {
    flood.emplace_back([&, i] {
      const std::string answer = Exchange(i % 2 == 0 ? long_line : many_lines);
      EXPECT_NE(answer.find("SDKM237"), std::string::npos) << answer.substr(0, 200);
    });
  }
  for (std::thread& thread : flood) thread.join();
  EXPECT_LT(peak.Growth(), 32u << 20);
  EXPECT_TRUE(port_.Received().empty());
}

}  // namespace
