// The framing of a request around its request line, alike for every HTTP service type, plain and
// over TLS: a few empty lines before a request line are skipped (some clients send one after a
// POST's body), more are refused; a header line folded onto the one before, or with a blank
// before its colon, is refused with 400 at once, the rest of its header and its body not waited
// for, and the connection closed.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "installation/test_installation.h"
#include "manager/core/service/http_service.h"
#include "support/fake_manager_port.h"
#include "support/id_language_layer.h"
#include "support/raw_client.h"
#include "support/tls_test_files.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr const char* kServed = "HTTP/1.1 200 OK\r\n";
constexpr const char* kBadRequest = "HTTP/1.1 400 Bad Request\r\n";

// A POST whose request text is the packet for every type: its body, and its query's REQDATA.
std::string Post(const std::string& packet, const std::string& fields = "") {
  return "POST /?REQDATA=" + packet + " HTTP/1.1\r\nHost: x\r\nContent-Type: text/xml\r\n" +
         fields + "Content-Length: " + std::to_string(packet.size()) + "\r\n\r\n" + packet;
}

// Counts the answers that start with the status line in what came on a connection.
size_t Answers(const std::string& bytes, const std::string& status_line) {
  size_t count = 0;
  for (size_t at = bytes.find(status_line); at != std::string::npos;
       at = bytes.find(status_line, at + 1)) {
    ++count;
  }
  return count;
}

class HttpRequestFramingTest : public ::testing::Test {
 protected:
  struct Service {
    const char* type;
    bool tls;
  };
  static constexpr Service kServices[] = {{"HTTP", false}, {"HTTPWEB", false}, {"HTTPS", true}};

  // Runs `check` against a fresh service of each type, with a manager of its own.
  template <typename Check>
  void ForEachService(Check check) {
    for (const Service& service : kServices) {
      SCOPED_TRACE(service.type);
      TlsContext tls;
      if (service.tls) {
        std::string error;
        tls = MakeServerTlsContext(files_, "807162", error);
        ASSERT_NE(tls, nullptr) << error;
      }
      FakeManagerPort manager;
      HttpService http(manager, ServiceLimits{});
      std::string error;
      ASSERT_TRUE(http.Start(service.type, "127.0.0.1", 0, std::move(tls), error)) << error;
      check(http.BoundPort(), service.tls, manager);
      http.Stop();
    }
  }

  // Reads until `text` has come (or the time-out passed); what came.
  static std::string ReadUntil(RawClient& client, const std::string& text) {
    std::string bytes;
    const auto until = Clock::now() + 10s;
    while (bytes.find(text) == std::string::npos && Clock::now() < until) {
      bytes += client.ReadOnce(500ms);
    }
    return bytes;
  }

  ScopedIdLanguageLayer language_;
  qvtest::TestInstallation installation_;
  TlsFiles files_ = WriteTlsTestFiles(installation_.NewFolder("tls"), "807162");
};

TEST_F(HttpRequestFramingTest, AFewEmptyLinesBeforeARequestLineAreSkipped) {
  const std::string second = Post("p2", "Connection: close\r\n");
  const struct {
    const char* name;
    std::string before_first;
    std::string between;  // after the first request, before the second
    bool after_answer;    // the second request is sent once the first is answered
  } cases[] = {
      {"an empty line after a POST's body, sent with it", "", "\r\n", false},
      {"an empty line after a POST's body, sent after its answer", "", "\r\n", true},
      {"an empty line before the first request", "\r\n", "", false},
      {"four empty lines before each request", "\r\n\r\n\r\n\r\n", "\r\n\r\n\r\n\r\n", true},
  };
  ForEachService([&](int port, bool tls, const FakeManagerPort& manager) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      RawClient client(port, nullptr, tls);
      ASSERT_TRUE(client.connected());
      std::string answers;
      if (c.after_answer) {
        ASSERT_TRUE(client.Send(c.before_first + Post("p1")));
        answers = ReadUntil(client, "<echo>p1");
        ASSERT_TRUE(client.Send(c.between));
        ASSERT_TRUE(client.Send(second));
      } else {
        ASSERT_TRUE(client.Send(c.before_first + Post("p1") + c.between + second));
      }
      answers += client.ReadAll(10s);
      EXPECT_EQ(Answers(answers, kServed), 2u) << answers;
      EXPECT_EQ(Answers(answers, "HTTP/"), 2u) << answers;
      EXPECT_NE(answers.find("<echo>p1"), std::string::npos) << answers;
      EXPECT_NE(answers.find("<echo>p2"), std::string::npos) << answers;
    }
    EXPECT_EQ(manager.Received().size(), std::size(cases) * 2);
  });
}

TEST_F(HttpRequestFramingTest, MoreEmptyLinesAFoldOrABlankBeforeAColonAreRefusedAtOnce) {
  const std::string body(143, 'b');
  const std::string header_with_blank =
      "POST / HTTP/1.1\r\nHost: x\r\nContent-Length : 143\r\n\r\n";
  const struct {
    const char* name;
    std::string bytes;  // the client sends these, then waits for the answer without ending
  } cases[] = {
      {"five empty lines before the request", "\r\n\r\n\r\n\r\n\r\n" + Post("p1")},
      {"a blank before a colon, with the body", header_with_blank + body},
      {"a blank before a colon, the body not yet sent", header_with_blank},
      {"a tab before a colon", "POST / HTTP/1.1\r\nHost\t: x\r\nContent-Length: 2\r\n\r\nab"},
      {"a blank before a colon after a kept-alive request", Post("p1") + header_with_blank},
      {"a folded length, with the body",
       "POST / HTTP/1.1\r\nHost: x\r\nContent-Length:\r\n 2\r\n\r\nab"},
      {"a folded length, the client pausing at the fold",
       "POST / HTTP/1.1\r\nContent-Length:\r\n "},
      {"a folded field after a kept-alive request",
       Post("p1") + "POST / HTTP/1.1\r\nX-Note: a\r\n\tb\r\n"},
  };
  ForEachService([&](int port, bool tls, const FakeManagerPort& manager) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      RawClient client(port, nullptr, tls);
      ASSERT_TRUE(client.connected());
      ASSERT_TRUE(client.Send(c.bytes));
      const auto start = Clock::now();
      const std::string answers = client.ReadAll(10s);
      EXPECT_LT(Clock::now() - start, 8s) << "the service closes the connection";
      const size_t refused = answers.find(kBadRequest);
      ASSERT_NE(refused, std::string::npos) << answers;
      EXPECT_NE(answers.find("\r\nConnection: close\r\n", refused), std::string::npos) << answers;
      // Only a request before the refused one is served.
      EXPECT_EQ(Answers(answers, "HTTP/"), Answers(answers, kServed) + 1) << answers;
    }
    // The two kept-alive requests before a refused one.
    EXPECT_EQ(manager.Received(), std::vector<std::string>(2, "p1"));
  });
}

}  // namespace
