/*
 * Runs the HTTP client against real servers on loopback ports, so that requests, proxies,
 * time-outs and TLS checks pass through the actual transport. Most tests fill an HttpArguments
 * with Post(), change the fields that matter, and hand it to HttpRequestEx with a client; they
 * then check both the result code and the reply, which carries the body on success and an error
 * text on failure. The fixtures register their handlers before starting a server, and the handlers
 * leave what they saw in fixture members for the test to read after the exchange. The last two
 * tests parse addresses and URLs without any network.
 */
#include "comm/transport/http_client.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <set>
#include <thread>

#include "comm/transport/http_request_ex.h"
#include "qvplatform/exchange_cancel.h"
#include "support/local_http_server.h"
#include "support/test_keys.h"

namespace qvcom {
namespace {

using comm_test::LocalHttpServer;

// Builds arguments that are valid as they stand, so a test changes just the field it is about.
// NONEPROXY keeps a proxy set in the environment of the test machine out of the exchange.
HttpArguments Post(const std::string& port, const std::string& path, std::string_view body) {
  HttpArguments a;
  a.verb = kHttpPost;
  a.proxy = "NONEPROXY";
  a.host = "127.0.0.1";
  a.port = port;
  a.path = path;
  a.body = body;
  a.timeoutMs = 5000;
  return a;
}

class HttpClientTest : public ::testing::Test {
 protected:
  // The handlers are in place before Start(), because the server begins to serve on its own thread
  // there.
  void SetUp() override {
    server_.Server().Post("/QV4Servlet/QVServer",
                          [this](const httplib::Request& req, httplib::Response& res) {
                            // A set keeps one entry per client port, so several requests over one
                            // connection count once.
                            ports_.insert(req.remote_port);
                            contentType_ = req.get_header_value("Content-Type");
                            res.set_content("echo:" + req.body, "application/octet-stream");
                          });
    server_.Server().Get("/QuayView/QVHOSTS.TXT",
                         [](const httplib::Request&, httplib::Response& res) {
                           res.set_content("hosts", "text/plain");
                         });
    // Answers with the status named in the path, for example 404 for /status/404.
    server_.Server().Get(R"(/status/(\d+))",
                         [](const httplib::Request& req, httplib::Response& res) {
                           res.status = std::stoi(req.matches[1]);
                           if (res.status != 204)
                             res.set_content("body", "text/plain");  // 204 carries no body
                         });
    server_.Server().Get("/slow", [](const httplib::Request&, httplib::Response& res) {
      // Longer than the 800 ms time-out and the 3500 ms limits in the tests, so a client that
      // waited for this answer would be noticed.
      std::this_thread::sleep_for(std::chrono::seconds(4));
      res.set_content("late", "text/plain");
    });
    port_ = server_.Start();
  }

  LocalHttpServer server_;
  std::string port_;
  std::set<int> ports_;
  std::string contentType_;
};

TEST_F(HttpClientTest, PostsBinaryBodiesOnOneKeptAliveConnection) {
  HttpClient client;
  // The length is given because the first byte is zero, at which a plain C string would end. The
  // ten bytes are the nine written ones and the literal's closing zero, so the body has a zero at
  // both ends.
  std::string body("\x00\xFF\x10 frame", 10);
  std::string reply;
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(HttpRequestEx(client, Post(port_, "QV4Servlet/QVServer", body), &reply),
              kHttpSucceeded)
        << reply;
    EXPECT_EQ(reply, "echo:" + body);
  }
  EXPECT_EQ(ports_.size(), 1u);  // the same client port: one connection for all three
  EXPECT_EQ(contentType_, "application/x-www-form-urlencoded");
}

TEST_F(HttpClientTest, GetsAPathAndDefaultsTheVerbsArguments) {
  HttpClient client;
  // Paths are given without the leading "/"; the handler's path shows that the client puts it in
  // front.
  HttpArguments get = Post(port_, "QuayView/QVHOSTS.TXT", "");
  get.verb = kHttpGet;
  std::string reply;
  EXPECT_EQ(HttpRequestEx(client, get, &reply), kHttpSucceeded);
  EXPECT_EQ(reply, "hosts");
}

TEST_F(HttpClientTest, StatusOtherThan200FailsWithItsTextAndIsReported) {
  HttpClient client;
  std::string reported;
  for (const auto& [code, text] :
       {std::pair{"404", "404 - The server has not found anything matching the requested URI"},
        std::pair{"204",
                  "204 - The server has fulfilled the request, but there is no new "
                  "information to send back"},
        std::pair{"409",
                  "409 - The request could not be completed due to a conflict with the "
                  "current state of the resource"}}) {
    HttpArguments get = Post(port_, std::string("status/") + code, "");
    get.verb = kHttpGet;
    std::string reply;
    // The callback receives the host and the same text that goes into the reply.
    EXPECT_EQ(HttpRequestEx(client, get, &reply,
                            [&](const std::string& host, const std::string& t) {
                              reported = host + "|" + t;
                            }),
              kHttpFailed);
    // For 404 and 409 the server does send "body", but the caller gets the status text in its
    // place.
    EXPECT_EQ(reply, text);
    EXPECT_EQ(reported, std::string("127.0.0.1|") + text);
  }
}

TEST_F(HttpClientTest, InvalidArgumentsSendNothingAndLeaveTheReply) {
  HttpClient client;
  // Each case starts from valid arguments and spoils one field, in a lambda called on the spot, so
  // a refusal can be traced to that field.
  const struct {
    const char* name;
    HttpArguments arguments;
  } cases[] = {
      {"verb 7",
       [&] {
         auto a = Post(port_, "x", "");
         a.verb = 7;
         return a;
       }()},
      {"verb -1",
       [&] {
         auto a = Post(port_, "x", "");
         a.verb = -1;
         return a;
       }()},
      {"empty host",
       [&] {
         auto a = Post(port_, "x", "");
         a.host = "";
         return a;
       }()},
      {"host with @",
       [&] {
         auto a = Post(port_, "x", "");
         a.host = "evil@127.0.0.1";
         return a;
       }()},
      {"host with /",
       [&] {
         auto a = Post(port_, "x", "");
         a.host = "a/b";
         return a;
       }()},
      {"path with blank", Post(port_, "a b", "")},
      {"long port", Post("1234567890", "x", "")},
      {"long proxy",
       [&] {
         auto a = Post(port_, "x", "");
         // Far longer than a proxy setting may be; the length alone must cause the refusal.
         a.proxy = std::string(200, 'p');
         return a;
       }()},
  };
  for (const auto& c : cases) {
    // A marker value, since a call refused for its arguments must not even clear the reply.
    std::string reply = "untouched";
    EXPECT_EQ(HttpRequestEx(client, c.arguments, &reply), kHttpInvalidArguments) << c.name;
    EXPECT_EQ(reply, "untouched") << c.name;
  }
  EXPECT_TRUE(ports_.empty());
}

TEST_F(HttpClientTest, AHostThatStopsAnsweringTimesOutInsteadOfHanging) {
  HttpClient client;
  HttpArguments slow = Post(port_, "slow", "");
  slow.verb = kHttpGet;
  slow.timeoutMs = 800;
  std::string reply;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(HttpRequestEx(client, slow, &reply), kHttpFailed);
  // The limit lies between the 800 ms time-out and the 4 s after which the server answers, leaving
  // slow machines room without accepting a wait for the answer.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(3500));
  EXPECT_EQ(reply, "The operation timed out");
}

// A thread that cancels its exchanges (the program's end) ends a wait for a host that does not
// answer long before the time-out; once its scope has ended, the next exchange is not touched.
TEST_F(HttpClientTest, AThreadsCancelEndsItsWaitForTheHost) {
  HttpClient client;
  HttpArguments slow = Post(port_, "slow", "");
  slow.verb = kHttpGet;
  // Far beyond the test's limit, so an early end can come from the cancel but not from the
  // time-out.
  slow.timeoutMs = 30'000;
  std::atomic<bool> cancel{false};
  std::thread canceller([&] {
    // The delay gives the request time to reach the server, so the cancel meets a client that is
    // waiting for its answer.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    cancel = true;
  });
  std::string reply;
  const auto start = std::chrono::steady_clock::now();
  // The counter may already include requests of earlier tests, so the difference is what is
  // checked.
  const uint64_t sent_before = platform::RequestsSent();
  {
    // The scope takes a test that the transport calls during the wait. The block around it ends
    // the scope before the later checks, while `cancel` is still true; the next request would fail
    // if the test stayed in force.
    platform::ExchangeCancelScope scope([&cancel] { return cancel.load(); });
    EXPECT_EQ(HttpRequestEx(client, slow, &reply), kHttpFailed);
  }
  // The request had gone to the host: its caller must take it as maybe received.
  EXPECT_EQ(platform::RequestsSent(), sent_before + 1);
  // The server holds the answer 4 s; the transport asks the test about once a second.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(3500));
  // A cancelled exchange must give some text, and one that cannot be mistaken for a time-out.
  EXPECT_NE(reply, "The operation timed out");
  EXPECT_FALSE(reply.empty());
  canceller.join();
  EXPECT_FALSE(platform::ExchangeCancelled()) << "the scope's test outlived it";
  // The same client is used again, so a cancelled exchange must not leave it unusable.
  EXPECT_EQ(HttpRequestEx(client, Post(port_, "QV4Servlet/QVServer", "again"), &reply),
            kHttpSucceeded);
  EXPECT_EQ(reply, "echo:again");
}

TEST_F(HttpClientTest, NothingListeningFailsWithTheTransportsText) {
  HttpClient client;
  std::string reply;
  const uint64_t sent_before = platform::RequestsSent();
  // Nothing is expected to listen on port 1 of the loopback address, so the connection itself
  // fails and the count of sent requests must stay the same.
  EXPECT_EQ(HttpRequestEx(client, Post("1", "x", "data"), &reply), kHttpFailed);
  EXPECT_FALSE(reply.empty());
  EXPECT_EQ(platform::RequestsSent(), sent_before) << "no byte of the request went out";
  // The transport's text is kept to at most 127 characters.
  EXPECT_LE(reply.size(), 127u);
}

// A forward proxy: it sees the absolute target and the proxy credentials, and answers itself.
class ProxyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The pattern accepts whatever target arrives, because a client sends a proxy the full URL and
    // not just the path.
    proxy_.Server().Post(".*", [this](const httplib::Request& req, httplib::Response& res) {
      authorization_ = req.get_header_value("Proxy-Authorization");
      res.set_content("via proxy", "text/plain");
    });
    proxyPort_ = proxy_.Start();
    // The origin answers with a different text, so the reply tells which of the two servers
    // handled the request.
    origin_.Server().Post("/p", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("direct", "text/plain");
    });
    originPort_ = origin_.Start();
    unsetenv("no_proxy");
    unsetenv("NO_PROXY");
    setenv("http_proxy", ("http://127.0.0.1:" + proxyPort_).c_str(), 1);
  }
  // The environment belongs to the whole process, so the variable is removed before later tests
  // could be sent to a proxy that has stopped.
  void TearDown() override { unsetenv("http_proxy"); }

  LocalHttpServer proxy_, origin_;
  std::string proxyPort_, originPort_;
  std::string authorization_;
};

TEST_F(ProxyTest, NamedNoneAndSystemProxies) {
  HttpClient client;
  std::string reply;
  HttpArguments a = Post(originPort_, "p", "x");
  // A named proxy is written as host:port;user;password.
  a.proxy = "127.0.0.1:" + proxyPort_ + ";alice;secret";
  ASSERT_EQ(HttpRequestEx(client, a, &reply), kHttpSucceeded) << reply;
  EXPECT_EQ(reply, "via proxy");
  // Basic credentials are the Base64 form of "user:password".
  EXPECT_EQ(authorization_, "Basic YWxpY2U6c2VjcmV0");  // alice:secret

  // http_proxy is still set here, so this shows that NONEPROXY overrides the environment.
  a.proxy = "NONEPROXY";
  ASSERT_EQ(HttpRequestEx(client, a, &reply), kHttpSucceeded) << reply;
  EXPECT_EQ(reply, "direct");

  // These settings leave the choice to the system, which here means the http_proxy variable set in
  // SetUp().
  for (const char* system : {"", "PROXYAUTO"}) {
    a.proxy = system;
    ASSERT_EQ(HttpRequestEx(client, a, &reply), kHttpSucceeded) << reply;
    EXPECT_EQ(reply, "via proxy") << system;
  }
}

class HttpsTest : public ::testing::Test {
 protected:
  // Sends one POST over TLS and returns the reply; the result code goes out through `result`, so a
  // test can show the reply when the code is wrong.
  static std::string Request(HttpClient& client, const std::string& port, int* result) {
    HttpArguments a = Post(port, "QV4Servlet/QVServer", "hello");
    a.https = true;
    std::string reply;
    *result = HttpRequestEx(client, a, &reply);
    return reply;
  }
};

TEST_F(HttpsTest, TrustsTheBankRootsAndRefusesUnknownOutOfDateOrMisnamedCertificates) {
  // One key serves all the certificates, so they differ in dates and names alone, and the slow key
  // generation runs once.
  auto key = comm_test::MakeRsaKey(2048);
  const std::string good = comm_test::LoopbackCertificatePem(key.get());
  const std::string expired = comm_test::LoopbackCertificatePem(key.get(), -7200, -3600);
  const std::string notYetValid = comm_test::LoopbackCertificatePem(key.get(), 3600, 7200);
  const std::string otherHost =
      comm_test::LoopbackCertificatePem(key.get(), -60, 3600, "IP:127.0.0.2");
  const std::string keyPem = comm_test::PrivateKeyPem(key.get());
  // Each row holds the server's certificate, the roots given to the client and the expected
  // outcome. The out-of-date and misnamed certificates are themselves trusted, so their refusal
  // must come from the date or the name; the second row serves the good certificate without
  // trusting it.
  for (const auto& [cert, trusted, expectOk] :
       {std::tuple{good, good, true}, std::tuple{good, std::string(), false},
        std::tuple{expired, expired, false}, std::tuple{notYetValid, notYetValid, false},
        std::tuple{otherHost, otherHost, false}}) {
    LocalHttpServer server(cert, keyPem);
    server.Server().Post("/QV4Servlet/QVServer",
                         [](const httplib::Request& req, httplib::Response& res) {
                           res.set_content("secure:" + req.body, "text/plain");
                         });
    const std::string port = server.Start();
    HttpClient client(trusted);
    int result = -1;
    const std::string reply = Request(client, port, &result);
    if (expectOk) {
      EXPECT_EQ(result, kHttpSucceeded) << reply;
      EXPECT_EQ(reply, "secure:hello");
    } else {
      EXPECT_EQ(result, kHttpFailed);
      // The text must mention the certificate, so that a failure for another reason, such as a
      // refused connection, does not pass.
      EXPECT_NE(reply.find("certificate"), std::string::npos) << reply;
    }
  }
}

TEST(ServerAddressTest, HostPortAndHttpsDefault) {
  // Without a port the address gets that of HTTPS.
  EXPECT_EQ(SplitServerAddress("bank.example")->port, "443");
  const auto withPort = SplitServerAddress("bank.example:8443");
  EXPECT_EQ(withPort->host, "bank.example");
  EXPECT_EQ(withPort->port, "8443");
  // A host of 128 characters and a port of ten digits are both too long, and the result is then
  // empty.
  EXPECT_FALSE(SplitServerAddress(std::string(128, 'h')));
  EXPECT_FALSE(SplitServerAddress("h:1234567890"));
}

TEST(RequestUrlTest, SchemeServerPortAndPath) {
  // Blanks and tabs around the URL are dropped, and the path comes back without its leading "/",
  // the form HttpArguments takes.
  const auto full = ParseRequestUrl("  https://bank.example:8443/QuayView/QVHOSTS.TXT \t");
  ASSERT_TRUE(full);
  EXPECT_TRUE(full->https);
  EXPECT_EQ(full->host, "bank.example");
  EXPECT_EQ(full->port, "8443");
  EXPECT_EQ(full->path, "QuayView/QVHOSTS.TXT");
  const auto bare = ParseRequestUrl("http://bank.example");
  EXPECT_FALSE(bare->https);
  // A missing port stays empty here, whereas SplitServerAddress fills in 443.
  EXPECT_EQ(bare->port, "");
  EXPECT_EQ(bare->path, "");
  // The scheme must be http or https in small letters, followed by "://"; each of these texts
  // breaks one part of that.
  for (const char* bad : {"HTTP://bank", "https:/bank", "ftp://bank", "http:bank"})
    EXPECT_FALSE(ParseRequestUrl(bad)) << bad;
}

}  // namespace
}  // namespace qvcom
