#include "manager/core/service/http_service.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <future>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include "installation/test_installation.h"
#include "support/fake_manager_port.h"
#include "support/id_language_layer.h"
#include "support/raw_client.h"
#include "support/tls_test_files.h"

namespace {

using namespace std::chrono_literals;

class HttpServiceTest : public ::testing::Test {
 protected:
  void StartService(const std::string& type, ServiceLimits limits = ServiceLimits{},
                    TlsContext tls = nullptr) {
    service_ = std::make_unique<HttpService>(port_, limits);
    std::string error;
    ASSERT_TRUE(service_->Start(type, "127.0.0.1", 0, std::move(tls), error)) << error;
  }
  // Its waits only keep a lost answer from hanging a test: a busy machine takes many seconds to
  // send and answer a body of 10 MB.
  httplib::Client Client() {
    httplib::Client client("127.0.0.1", service_->BoundPort());
    client.set_read_timeout(60, 0);
    client.set_write_timeout(60, 0);
    return client;
  }

  ScopedIdLanguageLayer language_;
  FakeManagerPort port_;
  std::unique_ptr<HttpService> service_;
};

TEST_F(HttpServiceTest, EveryMethodAndPathIsAnsweredWith200AndThePacket) {
  StartService("HTTP");
  auto client = Client();
  auto post = client.Post("/any/path", "<req/>", "text/xml");
  ASSERT_TRUE(post);
  EXPECT_EQ(post->status, 200);
  EXPECT_EQ(post->body, "<echo><req/>");
  EXPECT_EQ(post->get_header_value("Content-Type"), "text/html");
  auto get = client.Get("/");
  ASSERT_TRUE(get);
  EXPECT_EQ(get->body, "<echo>");
  EXPECT_EQ(port_.Received(), (std::vector<std::string>{"<req/>", ""}));
}

TEST_F(HttpServiceTest, HttpWebTakesTheRequestDataParameter) {
  StartService("HTTPWEB");
  auto client = Client();
  auto form = client.Post("/", "REQDATA=%3Cr%2F%3E", "application/x-www-form-urlencoded");
  ASSERT_TRUE(form);
  EXPECT_EQ(form->body, "<echo><r/>");
  auto get = client.Get("/?REQDATA=%3Cq%2F%3E");
  ASSERT_TRUE(get);
  EXPECT_EQ(get->body, "<echo><q/>");
  // A form body is bounded by the largest request only (the HTTP library alone would refuse one
  // above 8,192 bytes).
  const std::string packet(20'000, 'p');
  auto large = client.Post("/", "REQDATA=" + packet, "application/x-www-form-urlencoded");
  ASSERT_TRUE(large);
  EXPECT_EQ(large->body, "<echo>" + packet);
}

TEST_F(HttpServiceTest, AMultipartBodyIsTakenWholeLikeAnyOther) {
  StartService("HTTP");
  const std::string body =
      "--b\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\n1\r\n--b--\r\n";
  auto answer = Client().Post("/", body, "multipart/form-data; boundary=b");
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->body, "<echo>" + body);
}

TEST_F(HttpServiceTest, ABodyAboveTheLimitGetsTheErrorPacketAndTheLimitItselfPasses) {
  StartService("HTTP");
  auto client = Client();
  auto largest = client.Post("/", std::string(kLargestRequestBytes, 'a'), "text/xml");
  ASSERT_TRUE(largest);
  EXPECT_EQ(largest->body.size(), kLargestRequestBytes + 6);
  auto larger = client.Post("/", std::string(kLargestRequestBytes + 1, 'a'), "text/xml");
  ASSERT_TRUE(larger);
  EXPECT_EQ(larger->status, 200);
  EXPECT_EQ(larger->body, "ERR -1 SDKM233 SDKM233");
}

TEST_F(HttpServiceTest, AnExceptionOnTheWayIsAnsweredWithTheErrorPacket) {
  port_.SetProcessor([](const std::string&, RequestValues&) -> std::string {
    throw std::runtime_error("broken");
  });
  StartService("HTTP");
  auto answer = Client().Post("/", "<req/>", "text/xml");
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, 200);
  EXPECT_EQ(answer->body, "ERR -1 System Error:broken");
}

// The connection's read buffer holds the second request when the first is answered.
TEST_F(HttpServiceTest, RequestsSentTogetherOnOneConnectionAreEachAnswered) {
  StartService("HTTP");
  RawClient client(service_->BoundPort());
  ASSERT_TRUE(client.connected());
  const std::string one = "POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\n\r\n<one>";
  const std::string two =
      "POST / HTTP/1.1\r\nHost: x\r\nConnection: close\r\nContent-Length: 5\r\n\r\n<two>";
  ASSERT_TRUE(client.Send(one + two));
  const std::string answers = client.ReadAll(5s);
  const size_t first = answers.find("<echo><one>");
  ASSERT_NE(first, std::string::npos) << answers;
  EXPECT_NE(answers.find("<echo><two>", first), std::string::npos) << answers;
  EXPECT_EQ(port_.Received(), (std::vector<std::string>{"<one>", "<two>"}));
}

// The answer's header and body leave in one send: the client's first receive holds them both,
// rather than waking it once for each.
TEST_F(HttpServiceTest, AnAnswerArrivesWholeInTheFirstReceive) {
  StartService("HTTP");
  RawClient client(service_->BoundPort());
  ASSERT_TRUE(client.connected());
  ASSERT_TRUE(client.Send("POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\n\r\n<one>"));
  const std::string first = client.ReadOnce(5s);
  EXPECT_EQ(first.rfind("HTTP/1.1 200", 0), 0u) << first;
  EXPECT_NE(first.find("\r\n\r\n<echo><one>"), std::string::npos) << first;
}

// Writes are gathered, but an interim answer still reaches the client that waits for it before
// it sends its body.
TEST_F(HttpServiceTest, AClientThatExpectsToContinueHearsSoBeforeItSendsTheBody) {
  StartService("HTTP");
  RawClient client(service_->BoundPort());
  ASSERT_TRUE(client.connected());
  ASSERT_TRUE(
      client.Send("POST / HTTP/1.1\r\nHost: x\r\nConnection: close\r\nExpect: 100-continue\r\n"
                  "Content-Length: 5\r\n\r\n"));
  const std::string interim = client.ReadOnce(5s);
  EXPECT_EQ(interim.rfind("HTTP/1.1 100", 0), 0u) << interim;
  ASSERT_TRUE(client.Send("<one>"));
  const std::string answer = client.ReadAll(5s);
  EXPECT_NE(answer.find("\r\n\r\n<echo><one>"), std::string::npos) << answer;
}

TEST_F(HttpServiceTest, ASlowSenderIsAnsweredThatItsRequestCameTooLateAndFreesItsWorker) {
  ServiceLimits limits;
  limits.connection_workers = 1;
  limits.request_read_timeout = 400ms;
  StartService("HTTP", limits);
  RawClient slow_client(service_->BoundPort());
  ASSERT_TRUE(slow_client.connected());
  const int slow = slow_client.fd();
  std::atomic<bool> dropped{false};
  std::thread trickle([&] {
    const std::string request = "POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 100\r\n\r\n";
    for (size_t i = 0; i < request.size() && !dropped; ++i) {
      if (send(slow, &request[i], 1, MSG_NOSIGNAL) < 0) dropped = true;
      std::this_thread::sleep_for(50ms);
    }
  });
  std::this_thread::sleep_for(50ms);
  const auto start = std::chrono::steady_clock::now();
  auto answer = Client().Post("/", "<ok/>", "text/xml");
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->body, "<echo><ok/>");
  EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
  // Its bytes came: it is told why it ends, not closed with nothing.
  const std::string told = slow_client.ReadAll(10s);
  EXPECT_NE(told.find("SDKM009"), std::string::npos) << told;
  dropped = true;
  trickle.join();
}

// A request that keeps coming earns time by its bytes: an upload on a slow line outlives the
// read time-out, while a slow sender (above) does not.
TEST_F(HttpServiceTest, AnUploadThatKeepsComingOutlivesTheReadTime) {
  ServiceLimits limits;
  limits.request_read_timeout = 300ms;
  limits.request_min_rate = 1024;  // each 500-byte piece earns about half a second
  StartService("HTTP", limits);
  RawClient client(service_->BoundPort());
  ASSERT_TRUE(client.connected());
  constexpr int kPieces = 20;
  const std::string piece(500, 'x');
  ASSERT_TRUE(client.Send("POST / HTTP/1.1\r\nHost: x\r\nConnection: close\r\nContent-Length: " +
                          std::to_string(kPieces * piece.size()) + "\r\n\r\n"));
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kPieces; ++i) {
    std::this_thread::sleep_for(40ms);
    ASSERT_TRUE(client.Send(piece)) << "piece " << i;
  }
  ASSERT_GT(std::chrono::steady_clock::now() - start, limits.request_read_timeout);
  const std::string answer = client.ReadAll(10s);
  EXPECT_NE(answer.find("\r\n\r\n<echo>" + piece), std::string::npos) << answer.substr(0, 300);
}

// Bytes sent long ago earn nothing now: a request that sent much of its body at once and then
// stalls is cut at its read time and told so, however much it sent.
TEST_F(HttpServiceTest, ARequestThatStallsAfterMuchIsCutAtItsReadTimeAndTold) {
  ServiceLimits limits;
  limits.request_read_timeout = 400ms;
  limits.request_min_rate = 1024;  // the bytes below would have earned 200 s by their count
  StartService("HTTP", limits);
  RawClient client(service_->BoundPort());
  ASSERT_TRUE(client.connected());
  ASSERT_TRUE(client.Send("POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 1000000\r\n\r\n" +
                          std::string(200'000, 'x')));
  const auto sent = std::chrono::steady_clock::now();
  const std::string told = client.ReadAll(10s);
  EXPECT_NE(told.find("SDKM009"), std::string::npos) << told.substr(0, 300);
  EXPECT_LT(std::chrono::steady_clock::now() - sent, 5s);
}

TEST_F(HttpServiceTest, ConnectionsOverTheCapWaitAndAreAllAnswered) {
  std::atomic<int> inside{0}, most{0};
  port_.SetProcessor([&](const std::string& request, RequestValues&) {
    const int now = inside.fetch_add(1) + 1;
    int seen = most.load();
    while (now > seen && !most.compare_exchange_weak(seen, now)) {
    }
    std::this_thread::sleep_for(30ms);
    inside.fetch_sub(1);
    return "<echo>" + request;
  });
  ServiceLimits limits;
  limits.connection_workers = 3;
  StartService("HTTP", limits);
  std::vector<std::future<std::string>> answers;
  for (int i = 0; i < 12; ++i) {
    answers.push_back(std::async(std::launch::async, [&, i] {
      auto answer = Client().Post("/", std::to_string(i), "text/xml");
      return answer ? answer->body : std::string("no answer");
    }));
  }
  for (int i = 0; i < 12; ++i) EXPECT_EQ(answers[i].get(), "<echo>" + std::to_string(i));
  EXPECT_EQ(most.load(), 3);
}

TEST_F(HttpServiceTest, NewConnectionsOneAfterAnotherAreServedByTheWorkersIdleLast) {
  std::mutex lock;
  std::set<std::thread::id> workers;
  port_.SetProcessor([&](const std::string& request, RequestValues&) {
    std::lock_guard<std::mutex> guard(lock);
    workers.insert(std::this_thread::get_id());
    return "<echo>" + request;
  });
  ServiceLimits limits;
  limits.connection_workers = 8;
  StartService("HTTP", limits);
  // The worker that served the last connection, or one that finished just before it when that
  // one has not yet gone back to wait, not each of the eight in turn. On a busy machine a worker
  // may be held off its return to wait more than once in a row, so a round of 24 connections is
  // tried up to three times: taking the workers in turn, no round could use three or fewer.
  size_t used = 0;
  for (int round = 0; round < 3; ++round) {
    {
      std::lock_guard<std::mutex> guard(lock);
      workers.clear();
    }
    for (int i = 0; i < 24; ++i) {
      auto answer = Client().Post("/", std::to_string(i), "text/xml");  // a connection each
      ASSERT_TRUE(answer);
      EXPECT_EQ(answer->body, "<echo>" + std::to_string(i));
    }
    std::lock_guard<std::mutex> guard(lock);
    used = workers.size();
    if (used <= 3) break;
  }
  EXPECT_LE(used, 3u);
}

class HttpsServiceTest : public HttpServiceTest {
 protected:
  qvtest::TestInstallation installation_;
  TlsFiles files_ = WriteTlsTestFiles(installation_.NewFolder("tls"), "807162");
};

TEST_F(HttpsServiceTest, ServesOverTls12AndRefusesOlderProtocols) {
  std::string error;
  TlsContext tls = MakeServerTlsContext(files_, "807162", error);
  ASSERT_NE(tls, nullptr) << error;
  StartService("HTTPS", ServiceLimits{}, std::move(tls));

  httplib::SSLClient client("127.0.0.1", service_->BoundPort());
  client.enable_server_certificate_verification(false);
  auto answer = client.Post("/", "<tls/>", "text/xml");
  ASSERT_TRUE(answer) << httplib::to_string(answer.error());
  EXPECT_EQ(answer->body, "<echo><tls/>");

  SSL_CTX* old_context = client.ssl_context();
  SSL_CTX_set_min_proto_version(old_context, TLS1_VERSION);
  SSL_CTX_set_max_proto_version(old_context, TLS1_1_VERSION);
  SSL_CTX_set_security_level(old_context, 0);
  EXPECT_FALSE(client.Post("/", "<old/>", "text/xml"));
}

// Counts, as a TLS client's message callback, the server's HelloRetryRequests: server hellos
// whose random is the fixed value that marks one.
void CountHelloRetries(int write_p, int, int content_type, const void* message, size_t length, SSL*,
                       void* count) {
  static constexpr unsigned char kRetryRandom[] = {0xCF, 0x21, 0xAD, 0x74, 0xE5, 0x9A, 0x61, 0x11,
                                                   0xBE, 0x1D, 0x8C, 0x02, 0x1E, 0x65, 0xB8, 0x91,
                                                   0xC2, 0xA2, 0x11, 0x16, 0x7A, 0xBB, 0x8C, 0x5E,
                                                   0x07, 0x9E, 0x09, 0xE2, 0xC8, 0xA8, 0x33, 0x9C};
  const auto* bytes = static_cast<const unsigned char*>(message);
  // Handshake header (4 bytes), legacy version (2), random (32).
  if (!write_p && content_type == SSL3_RT_HANDSHAKE && length >= 38 && bytes[0] == 2 &&
      std::memcmp(bytes + 6, kRetryRandom, sizeof kRetryRandom) == 0) {
    ++*static_cast<int*>(count);
  }
}

// The service reads the client's handshake records itself before the TLS library sees them:
// TLS 1.2, TLS 1.3 and a TLS 1.3 handshake with a HelloRetryRequest (the client's first key
// share of a group the service does not take) all pass, and a kept-alive connection carries a
// second request after the handshake.
TEST_F(HttpsServiceTest, HandshakesOfEachKindPassAndTheConnectionIsKeptAlive) {
  struct Handshake {
    const char* name;
    int max_version;
    const char* client_groups;
  };
  for (const Handshake& handshake : {Handshake{"TLS 1.2", TLS1_2_VERSION, "P-256"},
                                     Handshake{"TLS 1.3", TLS1_3_VERSION, "P-256"},
                                     Handshake{"hello retry", TLS1_3_VERSION, "X25519:P-256"}}) {
    SCOPED_TRACE(handshake.name);
    std::string error;
    TlsContext tls = MakeServerTlsContext(files_, "807162", error);
    ASSERT_NE(tls, nullptr) << error;
    ASSERT_EQ(SSL_CTX_set1_groups_list(tls.get(), "P-256"), 1);
    StartService("HTTPS", ServiceLimits{}, std::move(tls));

    httplib::SSLClient client("127.0.0.1", service_->BoundPort());
    client.enable_server_certificate_verification(false);
    client.set_keep_alive(true);
    client.set_read_timeout(20, 0);
    SSL_CTX_set_max_proto_version(client.ssl_context(), handshake.max_version);
    ASSERT_EQ(SSL_CTX_set1_groups_list(client.ssl_context(), handshake.client_groups), 1);
    int retries = 0;
    SSL_CTX_set_msg_callback(client.ssl_context(), CountHelloRetries);
    SSL_CTX_set_msg_callback_arg(client.ssl_context(), &retries);
    for (const char* packet : {"<first/>", "<second/>"}) {
      auto answer = client.Post("/", packet, "text/xml");
      ASSERT_TRUE(answer) << httplib::to_string(answer.error());
      EXPECT_EQ(answer->body, std::string("<echo>") + packet);
    }
    EXPECT_EQ(retries, std::string(handshake.name) == "hello retry" ? 1 : 0);
    service_->Stop();
  }
}

TEST_F(HttpsServiceTest, AWrongKeyPasswordOrAMissingFileMakesNoContext) {
  std::string error;
  EXPECT_EQ(MakeServerTlsContext(files_, "000000", error), nullptr);
  EXPECT_NE(error.find("password"), std::string::npos);
  EXPECT_EQ(error.find("000000"), std::string::npos) << "the password is never shown";
  TlsFiles missing = files_;
  missing.root_file += ".absent";
  EXPECT_EQ(MakeServerTlsContext(missing, "807162", error), nullptr);
  EXPECT_NE(error.find(".absent"), std::string::npos);
}

}  // namespace
