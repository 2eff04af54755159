// Clients that start requests and never finish them, or send them a byte a second, stop none of
// the four request services: such connections wait for the rest of their request without a
// worker, so that with 2,000 of them held from 100 addresses and 100 slow senders behind the
// good client's own address, the good client is answered within a second. An address that the
// allow-list refuses gets its SDKM035 answer without having held a worker while it sent slowly.
// Nor can the budget of the bytes the arriving requests hold be spent to stall the service: past
// it a request is refused (SDKM290) or evicted by its address's fair share, never read on a
// worker, and holders that stalled make room for an upload that keeps coming; and a wave of TLS
// hellos' first bytes makes no TLS sessions. A full waiting room keeps no later client out, whether
// slow requests, bursts then silence or drips fill it.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bombs/peak_memory.h"
#include "installation/built_paths.h"
#include "installation/test_installation.h"
#include "manager/core/service/connection_stream.h"
#include "manager/core/service/http_service.h"
#include "manager/core/service/socket_service.h"
#include "qvplatform/registry.h"
#include "qvplatform/settings.h"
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
// The bound of a wait for the service to take what the held connections sent.
constexpr auto kSetUpBound = 60s;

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

// The number that follows `label` in the load client's line; -1 when the line has none.
long NumberAfter(const std::string& said, const std::string& label) {
  const size_t at = said.find(label);
  return at == std::string::npos ? -1 : std::strtol(said.c_str() + at + label.size(), nullptr, 10);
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
  // The limits of the settings, with the gathering budget made `bytes` by its setting.
  ServiceLimits LimitsWithGatheringBudget(size_t bytes) {
    SetSetting("ServiceGatheredBytesLimit", std::to_string(bytes));
    return ServiceLimits::FromSettings();
  }
  void SetSetting(const char* name, const std::string& value) {
    installation_.SetValue(platform::kHKeyLocalMachine, std::string(platform::kSettingsKey), name,
                           value);
  }
  // Starts the service with a waiting room of `idle_limit`, whose connections wait however slow
  // the machine is.
  void StartServiceWithRoom(size_t idle_limit) {
    ServiceLimits limits;
    limits.idle_connection_limit = idle_limit;
    limits.request_read_timeout = 300s;
    limits.write_timeout = 300s;  // the socket service's data wait
    StartService(limits);
  }
  bool Tls() const { return std::string(GetParam().type) == "HTTPS"; }
  int Port() const { return socket_ ? socket_->BoundPort() : http_->BoundPort(); }
  // The load client's arguments for a crowd of `clients` connections from `addresses` addresses,
  // each sending a whole request (16,384 bytes; a 10,248-byte frame over SOCKET) 0.2 s after its
  // connect and opening a new connection once answered.
  std::vector<std::string> WholeRequestCrowd(int clients, int addresses) const {
    const bool socket = std::string(GetParam().type) == "SOCKET";
    return {"hold",
            GetParam().hold_kind,
            std::to_string(Port()),
            std::to_string(clients),
            "0",
            "10",
            std::to_string(addresses),
            socket ? "10248" : "16384",
            "whole:200"};
  }
  size_t Waiting() const {
    return socket_ ? socket_->WaitingConnections() : http_->WaitingConnections();
  }
  size_t Gathered() const { return socket_ ? socket_->GatheredBytes() : http_->GatheredBytes(); }
  // Whether the service ended every handshake, within the bound: a client's handshake is done
  // once it sent its last flight, the service's once it read it, and until then that connection
  // holds a session's worth of the budget (its address's too).
  bool HandshakesEnded() const {
    return WaitUntil([&] { return Gathered() == 0; });
  }
  size_t Open() const { return socket_ ? socket_->OpenConnections() : http_->OpenConnections(); }
  // Waits, within the bound, until the condition holds; whether it did.
  template <typename Condition>
  static bool WaitUntil(Condition condition, std::chrono::milliseconds bound = kSetUpBound) {
    const auto until = Clock::now() + bound;
    while (!condition()) {
      if (Clock::now() > until) return false;
      std::this_thread::sleep_for(10ms);
    }
    return true;
  }
  bool WaitForWaiting(size_t count) const {
    return WaitUntil([&] { return Waiting() >= count; });
  }

  // The bytes of one request of the service's kind with this packet.
  std::string RequestBytes(const std::string& packet) const {
    const std::string type = GetParam().type;
    if (type == "SOCKET") {
      char header[9];
      std::snprintf(header, sizeof header, "%-8zu", packet.size());
      return header + packet;
    }
    const std::string body =
        type == "HTTPWEB" ? "REQDATA=" + httplib::detail::encode_query_param(packet) : packet;
    return "POST / HTTP/1.1\r\nHost: x\r\nConnection: close\r\nContent-Type: " +
           std::string(type == "HTTPWEB" ? "application/x-www-form-urlencoded" : "text/xml") +
           "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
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
    if (!client.Send(RequestBytes(packet))) return "not sent";
    return client.ReadAll(bound);
  }

  // A connection from `from` that has sent the first 10 bytes of a request and no more; null
  // (with the failure reported) when it could not.
  std::unique_ptr<RawClient> StartSlowRequest(const std::string& from) {
    auto client = std::make_unique<RawClient>(Port(), from.c_str(), Tls());
    const bool started = client->connected() && client->Send(StartOfASlowRequest());
    EXPECT_TRUE(started) << from;
    return started ? std::move(client) : nullptr;
  }
  std::string StartOfASlowRequest() const { return RequestBytes("<slow/>").substr(0, 10); }
  // Whether the service has closed the client's connection (it does once it has answered).
  static bool ClosedByService(const RawClient& client) {
    pollfd descriptor{client.fd(), POLLRDHUP, 0};
    return poll(&descriptor, 1, 0) > 0;
  }
  // Sends, from 127.0.0.3, a request whose packet holds `bytes` bytes, 100 KB every 100 ms
  // (about 1 MB/s): whether it was answered with its packet.
  ::testing::AssertionResult UploadAnswered(size_t bytes) {
    const std::string packet = "<upload>" + std::string(bytes, 'u') + "</upload>";
    const std::string upload_bytes = RequestBytes(packet);
    RawClient upload(Port(), "127.0.0.3", Tls());
    if (!upload.connected()) return ::testing::AssertionFailure() << "the upload did not connect";
    constexpr size_t kPiece = 100'000;
    for (size_t at = 0; at < upload_bytes.size(); at += kPiece) {
      if (!upload.Send(upload_bytes.substr(at, kPiece))) {
        return ::testing::AssertionFailure() << "the upload was ended after " << at << " bytes";
      }
      std::this_thread::sleep_for(100ms);
    }
    const std::string answer = upload.ReadAll(20s);
    if (answer.find(packet) != std::string::npos) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the upload was answered " << answer.substr(0, 300);
  }
  // Of the slow requests, those that gave way: each must have been told it had no room.
  static size_t ToldNoRoom(const std::vector<std::unique_ptr<RawClient>>& slow) {
    size_t told = 0;
    for (const auto& client : slow) {
      if (!ClosedByService(*client)) continue;
      ++told;
      const std::string answer = client->ReadAll(1s);
      EXPECT_NE(answer.find("SDKM290"), std::string::npos) << answer.substr(0, 300);
    }
    return told;
  }

  // A connection from `from` (over TLS for HTTPS, its handshake done) that has not sent its
  // request yet, once the full room made way for it: one of `held` was closed by the service.
  // Null when none was within the bound.
  std::unique_ptr<RawClient> ConnectOnceOneMakesWay(
      const std::string& from, const std::vector<std::unique_ptr<RawClient>>& held) {
    auto client = std::make_unique<RawClient>(Port(), from.c_str(), Tls());
    EXPECT_TRUE(client->connected()) << from;
    const bool made_way = WaitUntil(
        [&] {
          return std::any_of(held.begin(), held.end(),
                             [](const auto& other) { return ClosedByService(*other); });
        },
        20s);
    EXPECT_TRUE(made_way) << "no connection made way for the one from " << from;
    return client->connected() && made_way ? std::move(client) : nullptr;
  }
  // The answer to the request with this packet sent on `client` (the service closes the
  // connection after it), waited for at most `bound`.
  std::string Answer(RawClient& client, const std::string& packet,
                     std::chrono::milliseconds bound = 20s) const {
    if (!client.Send(RequestBytes(packet))) return "not sent";
    return client.ReadAll(bound);
  }

  // A good request answered within the bound, with the time it took told.
  void ExpectGoodRequestAnswered(const char* when, const std::string& packet = "<good/>") {
    const auto start = Clock::now();
    const std::string answer = Request(packet);
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
    std::cout << GetParam().type << ": good request " << when << " answered in " << took.count()
              << " ms\n";
    EXPECT_NE(answer.find(packet), std::string::npos)
        << "no answer within " << kAnswerBound.count() << " s " << when << ": "
        << answer.substr(0, 300);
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
  limits.handshake_timeout = 300s;  // the partial TLS connections stop inside the handshake
  limits.write_timeout = 300s;      // the socket service's data wait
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
  // The refused address has started: the service gathers its request.
  ASSERT_TRUE(WaitUntil([&] { return Gathered() > 0; }, 5s));
  // The one worker is free meanwhile.
  ExpectGoodRequestAnswered("while a refused address sends slowly");
  refused.join();
  EXPECT_NE(answer.find("SDKM035"), std::string::npos) << answer;
}

// Past the gathering budget (made small by its setting) the request that would go over it is
// refused unread with SDKM290 when its address holds the budget, and another address's request
// makes room: the largest request still arriving, of the address holding the most, is refused
// (SDKM290) and the other is answered.
TEST_P(HostileClientsTest, PastTheGatheringBudgetEachAddressKeepsItsFairShare) {
  if (!CanBindFrom("127.0.0.2")) GTEST_SKIP() << "the loopback range is not bindable here";
  constexpr size_t kBudget = 256 * 1024;
  StartService(LimitsWithGatheringBudget(kBudget));
  // Two connections of one address, open (their handshakes done) before the budget is spent.
  RawClient second(Port(), "127.0.0.2", Tls());
  RawClient first(Port(), "127.0.0.2", Tls());
  ASSERT_TRUE(first.connected() && second.connected());
  ASSERT_TRUE(HandshakesEnded()) << Gathered();
  // The first sends 200 KB of a 300 KB request and stops.
  const std::string large = RequestBytes("<r>" + std::string(300'000, 'l') + "</r>");
  ASSERT_TRUE(first.Send(large.substr(0, large.size() - 100'000)));
  ASSERT_TRUE(WaitUntil([&] { return Gathered() >= 200'000; })) << Gathered();
  // The second would pass the budget, all of which its address holds.
  ASSERT_TRUE(second.Send(RequestBytes("<r>" + std::string(80'000, 's') + "</r>")));
  const std::string refused = second.ReadAll(5s);
  EXPECT_NE(refused.find("SDKM290"), std::string::npos) << refused.substr(0, 300);

  // Another address's request is answered; the partial request made room for it.
  ExpectGoodRequestAnswered("past the budget", "<good>" + std::string(80'000, 'g') + "</good>");
  const std::string evicted = first.ReadAll(5s);
  EXPECT_NE(evicted.find("SDKM290"), std::string::npos) << evicted.substr(0, 300);
  EXPECT_TRUE(WaitUntil([&] { return Gathered() == 0; }, 5s)) << Gathered();
}

// A small request that comes whole in one write is answered even when its own address's partial
// request (an upload under way) holds all the budget: it waits for no room, being served at once.
// Over the socket service a frame's header is read apart from its packet: with room left for the
// header only, and with none.
TEST_P(HostileClientsTest,
       ASmallRequestInOneWriteIsAnsweredBesideItsAddresssUploadHoldingTheBudget) {
  if (!CanBindFrom("127.0.0.2")) GTEST_SKIP() << "the loopback range is not bindable here";
  constexpr size_t kBudget = 256 * 1024;
  constexpr size_t kAllowedPart = kBudget - kBudget / 16;
  StartService(LimitsWithGatheringBudget(kBudget));
  // All open (their handshakes done) before the budget is spent.
  RawClient upload(Port(), "127.0.0.2", Tls());
  RawClient room_for_a_header(Port(), "127.0.0.2", Tls());
  RawClient no_room(Port(), "127.0.0.2", Tls());
  ASSERT_TRUE(upload.connected() && room_for_a_header.connected() && no_room.connected());
  ASSERT_TRUE(HandshakesEnded()) << Gathered();
  const std::string large = RequestBytes("<r>" + std::string(300'000, 'u') + "</r>");
  size_t sent = 0;
  // The upload's bytes fill the allowed part but for `left`, and it stops there.
  for (const auto& [left, client] : {std::pair<size_t, RawClient*>{12, &room_for_a_header},
                                     std::pair<size_t, RawClient*>{4, &no_room}}) {
    ASSERT_TRUE(upload.Send(large.substr(sent, kAllowedPart - left - sent)));
    sent = kAllowedPart - left;
    ASSERT_TRUE(WaitUntil([&] { return Gathered() >= sent; })) << Gathered();
    ASSERT_TRUE(client->Send(RequestBytes("<small/>")));
    const std::string answer = client->ReadAll(5s);
    EXPECT_NE(answer.find("<small/>"), std::string::npos) << left << ": " << answer.substr(0, 300);
  }
  EXPECT_FALSE(ClosedByService(upload));
}

// A request refused before it is all sent gets its answer, not a reset: a client that writes its
// whole request before it reads (past a budget of 256 KB, refused SDKM290 once its bytes pass the
// budget) can still write the rest of it once the answer has come, the rest dropped for it, and
// then reads the refusal.
TEST_P(HostileClientsTest, ARequestRefusedBeforeItIsAllSentIsAnsweredNotReset) {
  StartService(LimitsWithGatheringBudget(256 * 1024));
  const std::string request = RequestBytes("<r>" + std::string(1u << 20, 'r') + "</r>");
  RawClient client(Port(), "127.0.0.1", Tls());
  ASSERT_TRUE(client.connected());
  ASSERT_TRUE(client.Send(request.substr(0, 512 * 1024)));
  ASSERT_TRUE(WaitUntil([&] { return ClosedByService(client); }, 10s));
  EXPECT_TRUE(client.Send(request.substr(512 * 1024, 64 * 1024))) << "reset while sending";
  const std::string answer = client.ReadAll(5s);
  EXPECT_NE(answer.find("SDKM290"), std::string::npos) << answer.substr(0, 300);
}

// The budget counts the bytes that came, not those still due: a request whose first 55,000 bytes
// fit a budget of 64 KB is held, however much of it is still to come, and only the bytes that
// pass the budget refuse it (SDKM290).
TEST_P(HostileClientsTest, APartialRequestIsHeldByTheBytesItSent) {
  constexpr size_t kSent = 55'000;
  StartService(LimitsWithGatheringBudget(64 * 1024));
  const std::string request = RequestBytes(std::string(100'000, 'p'));
  RawClient client(Port(), "127.0.0.1", Tls());
  ASSERT_TRUE(client.connected());
  ASSERT_TRUE(client.Send(request.substr(0, kSent)));
  ASSERT_TRUE(WaitUntil([&] { return Gathered() == kSent || ClosedByService(client); }))
      << Gathered();
  EXPECT_FALSE(ClosedByService(client)) << client.ReadAll(1s).substr(0, 300);
  EXPECT_EQ(Gathered(), kSent);
  ASSERT_TRUE(client.Send(request.substr(kSent)));
  const std::string refused = client.ReadAll(5s);
  EXPECT_NE(refused.find("SDKM290"), std::string::npos) << refused.substr(0, 300);
}

// The stall of a spent budget, scaled down: 64 requests from two addresses, each a byte short of
// its body, wait without a worker (64 is as many workers as there are); 20 requests from 10 more
// addresses, each a byte short of its 375 KB body, then spend the allowed clients' part of a
// budget of 8 MB (all but a sixteenth) until no further large request fits; they fit in it
// together, so whatever order they come in, the budget holds them all. A good request from a third
// address is answered within a second, and a large request sent at once (a burst, which makes no
// stalled request give way) of an address holding more than its share is refused (SDKM290), or,
// when the service reads it over more than a quarter of a second, answered with the room of held
// requests that stalled.
TEST_P(HostileClientsTest, ASpentGatheringBudgetLeavesNoPartialRequestHoldingAWorker) {
  if (!CanBindFrom("127.0.0.16")) GTEST_SKIP() << "the loopback range is not bindable here";
  constexpr size_t kBudget = 8u << 20;
  constexpr size_t kAllowedPart = kBudget - kBudget / 16;
  constexpr size_t kLargeBody = 375'000;
  ServiceLimits limits = LimitsWithGatheringBudget(kBudget);
  limits.request_read_timeout = 300s;  // held for the whole test, however slow the machine
  limits.handshake_timeout = 300s;
  limits.write_timeout = 300s;
  StartService(limits);
  const std::string port = std::to_string(Port());
  const std::string kind = GetParam().hold_kind;
  // The small partial requests first: their TLS handshakes, which a busy machine may run many
  // at once, each counted as a whole session's bytes, must not find the budget spent already
  // (a new handshake makes the addresses holding the most give way). A large request's own
  // handshake ends before its body comes, so the large ones fit together after them.
  HeldConnections partial(QV_MANAGER_LOAD_CLIENT,
                          {"hold", kind, port, "64", "0", "15", "2", "1000"});
  ASSERT_EQ(partial.held(), 64);
  ASSERT_TRUE(WaitForWaiting(64)) << Waiting();
  HeldConnections large(QV_MANAGER_LOAD_CLIENT,
                        {"hold", kind, port, "20", "0", "2", "10", std::to_string(kLargeBody)});
  ASSERT_EQ(large.held(), 20);
  ASSERT_TRUE(WaitUntil([&] { return Gathered() >= 20 * kLargeBody + 64 * 999; })) << Gathered();
  ASSERT_GT(Gathered() + kLargeBody, kAllowedPart);
  ASSERT_TRUE(WaitForWaiting(84)) << Waiting();

  ExpectGoodRequestAnswered("with the budget spent and 64 partial requests held");
  RawClient over(Port(), "127.0.0.2", Tls());
  ASSERT_TRUE(over.connected());
  const std::string packet = "<r>" + std::string(kLargeBody, 'o') + "</r>";
  over.Send(RequestBytes(packet));
  const std::string answer = over.ReadAll(10s);
  // Read at once, it is a burst, refused by the fair share; read over more than a quarter of a
  // second (a busy machine), it has kept coming, and held requests that stalled make room for it,
  // the partial ones first (they stalled longest), until none that stalled is left: then it is
  // refused too, having ended some of them.
  const bool refused = answer.find("SDKM290") != std::string::npos;
  EXPECT_TRUE(refused || answer.find(packet) != std::string::npos) << answer.substr(0, 300);
  EXPECT_LE(Gathered(), kAllowedPart);
  large.Release();
  partial.Release();
}

// Addresses that the allow-list refuses gather only in their own small part of the budget: 40
// of them, each sending all but a byte of a 128 KB request (5 MB against a budget of 4 MB), hold
// no more than a sixteenth of it, the others are answered SDKM035 unread (an answer that a busy
// machine drained too late for is lost to the reset), and an allowed client's 1 MB packet is
// answered.
TEST_P(HostileClientsTest, RefusedAddressesHoldingTheBudgetLeaveAnAllowedClientsPacketAnswered) {
  if (!CanBindFrom("127.0.0.41")) GTEST_SKIP() << "the loopback range is not bindable here";
  constexpr size_t kBudget = 4u << 20;
  constexpr int kRefused = 40;
  port_.SetAllowedClient("127.0.0.1");
  ServiceLimits limits = LimitsWithGatheringBudget(kBudget);
  // The connections holding the part are held for the whole test, however slow the machine.
  limits.request_read_timeout = 300s;
  limits.write_timeout = 300s;
  StartService(limits);
  const std::string request = RequestBytes("<r>" + std::string(128 * 1024, 'r') + "</r>");
  const std::string partial = request.substr(0, request.size() - 1);
  std::vector<std::unique_ptr<RawClient>> refused;
  for (int i = 0; i < kRefused; ++i) {
    const std::string from = "127.0.0." + std::to_string(2 + i);
    refused.push_back(std::make_unique<RawClient>(Port(), from.c_str(), Tls()));
    ASSERT_TRUE(refused.back()->connected()) << from;
    refused.back()->Send(partial);  // fails once the service has refused the request
  }
  // Each connection ends holding all it sent, or answered and ended by the service: the budget
  // then holds exactly what the connections not ended sent.
  const auto ended = [](const RawClient& client) {
    pollfd descriptor{client.fd(), POLLRDHUP, 0};
    return poll(&descriptor, 1, 0) > 0;
  };
  size_t answered = 0;
  const auto settled = [&] {
    answered = 0;
    for (const auto& client : refused) answered += ended(*client) ? 1 : 0;
    return Gathered() == (kRefused - answered) * partial.size();
  };
  ASSERT_TRUE(WaitUntil(settled)) << Gathered() << " bytes, " << answered << " answered";
  EXPECT_LE(Gathered(), kBudget / 16);
  EXPECT_GT(answered, 0u);
  // A refused address's request larger than the whole part is answered as the check answers it.
  RawClient larger(Port(), "127.0.0.50", Tls());
  ASSERT_TRUE(larger.connected());
  larger.Send(RequestBytes("<r>" + std::string(300'000, 'r') + "</r>"));
  const std::string unread = larger.ReadAll(10s);
  EXPECT_NE(unread.find("SDKM035"), std::string::npos) << unread.substr(0, 300);

  const std::string packet = "<good>" + std::string(1u << 20, 'g') + "</good>";
  const std::string answer = Request(packet, "127.0.0.1", 20s);
  EXPECT_NE(answer.find(packet), std::string::npos) << answer.substr(0, 300);
  for (const auto& client : refused) {
    if (!ended(*client)) continue;
    const std::string refusal = client->ReadAll(5s);
    if (!refusal.empty()) {
      EXPECT_NE(refusal.find("SDKM035"), std::string::npos) << refusal.substr(0, 300);
    }
  }
}

// Connections that send nothing, from addresses the allow-list refuses, cannot close an allowed
// client's request on its way, scaled down: past an idle limit of 20, 60 silent connections from
// 10 refused addresses give way themselves, closed unanswered, and the request begun before them
// is answered once its last bytes come.
TEST_P(HostileClientsTest, SilentConnectionsPastTheIdleLimitLeaveARequestOnItsWayAnswered) {
  if (!CanBindFrom("127.0.0.11")) GTEST_SKIP() << "the loopback range is not bindable here";
  constexpr int kSilent = 60;
  constexpr size_t kIdleLimit = 20;
  port_.SetAllowedClient("127.0.0.1");
  StartServiceWithRoom(kIdleLimit);
  const std::string packet = "<upload>" + std::string(200'000, 'u') + "</upload>";
  const std::string request = RequestBytes(packet);
  RawClient upload(Port(), "127.0.0.1", Tls());
  ASSERT_TRUE(upload.connected());
  ASSERT_TRUE(upload.Send(request.substr(0, request.size() - 1000)));
  ASSERT_TRUE(WaitUntil([&] { return Gathered() == request.size() - 1000; })) << Gathered();

  std::vector<std::unique_ptr<RawClient>> silent;
  for (int i = 0; i < kSilent; ++i) {
    const std::string from = "127.0.0." + std::to_string(2 + i % 10);
    silent.push_back(std::make_unique<RawClient>(Port(), from.c_str()));
    ASSERT_TRUE(silent.back()->connected()) << from;
  }
  const auto closed = [&] {
    size_t count = 0;
    for (const auto& client : silent) {
      pollfd descriptor{client->fd(), POLLRDHUP, 0};
      count += poll(&descriptor, 1, 0) > 0 ? 1 : 0;
    }
    return count;
  };
  // All but those the room holds besides the request have given way.
  ASSERT_TRUE(WaitUntil([&] { return closed() >= kSilent - (kIdleLimit - 1); }, 20s)) << closed();
  EXPECT_LE(Waiting(), kIdleLimit);

  ASSERT_TRUE(upload.Send(request.substr(request.size() - 1000)));
  const std::string answer = upload.ReadAll(20s);
  EXPECT_NE(answer.find(packet), std::string::npos) << answer.substr(0, 300);
  for (const auto& client : silent) {
    pollfd descriptor{client->fd(), POLLRDHUP, 0};
    if (poll(&descriptor, 1, 0) > 0) {
      EXPECT_EQ(client->ReadAll(1s), "") << "told nothing";
    }
  }
}

// Requests on their way from one address, as many as the idle limit takes, keep no other client
// out: the new client's connection takes the place of one of them, which is answered that it had
// no room (SDKM290), and the new client's request is answered.
TEST_P(HostileClientsTest, OneAddressesRequestsOnTheirWayLeaveANewClientRoom) {
  if (!CanBindFrom("127.0.0.2")) GTEST_SKIP() << "the loopback range is not bindable here";
  constexpr size_t kIdleLimit = 20;
  StartServiceWithRoom(kIdleLimit);
  std::vector<std::unique_ptr<RawClient>> slow;
  for (size_t i = 0; i < kIdleLimit; ++i) {
    slow.push_back(StartSlowRequest("127.0.0.2"));
    ASSERT_NE(slow.back(), nullptr);
  }
  // Every one has come back to the room from the worker that took its bytes: the room is full.
  ASSERT_TRUE(WaitUntil([&] {
    return Gathered() == kIdleLimit * StartOfASlowRequest().size() && Waiting() == kIdleLimit;
  })) << Gathered();

  // The new client's connection waits in the room before its request: one of the address's
  // requests makes way for it.
  const auto client = ConnectOnceOneMakesWay("127.0.0.1", slow);
  ASSERT_NE(client, nullptr);
  EXPECT_NE(Answer(*client, "<good/>").find("<good/>"), std::string::npos);
  EXPECT_EQ(ToldNoRoom(slow), 1u);
}

// One slow request an address, from many addresses, keeps no client out, scaled down: 29
// addresses each holding one request on its way, and an upload on its way, fill a room of 30. A
// new client then ties with each address (one connection each); the slowest request gives way
// to it, answered SDKM290, whatever the addresses' texts, and the good requests (one from the
// upload's own address) are answered, and so is the upload once its last bytes come.
TEST_P(HostileClientsTest, OneSlowRequestAnAddressFromManyAddressesKeepsNoClientOut) {
  if (!CanBindFrom("127.0.0.38")) GTEST_SKIP() << "the loopback range is not bindable here";
  constexpr size_t kIdleLimit = 30;
  StartServiceWithRoom(kIdleLimit);
  std::vector<std::unique_ptr<RawClient>> slow;
  for (size_t i = 0; i + 1 < kIdleLimit; ++i) {
    slow.push_back(StartSlowRequest("127.0.0." + std::to_string(10 + i)));
    ASSERT_NE(slow.back(), nullptr);
  }
  const std::string packet = "<upload>" + std::string(300'000, 'u') + "</upload>";
  const std::string upload_bytes = RequestBytes(packet);
  const size_t held_back = 1000;
  RawClient upload(Port(), "127.0.0.3", Tls());
  ASSERT_TRUE(upload.connected());
  ASSERT_TRUE(upload.Send(upload_bytes.substr(0, upload_bytes.size() - held_back)));
  const size_t gathered =
      (kIdleLimit - 1) * StartOfASlowRequest().size() + upload_bytes.size() - held_back;
  ASSERT_TRUE(WaitUntil([&] { return Gathered() == gathered && Waiting() == kIdleLimit; }))
      << Gathered() << " of " << gathered << " bytes, " << Waiting() << " waiting";

  // A new client's connection waits in the room before its request: a slow request makes way
  // for it. A request sent at once may be read as it is accepted, without a wait.
  const auto client = ConnectOnceOneMakesWay("127.0.0.4", slow);
  ASSERT_NE(client, nullptr);
  EXPECT_NE(Answer(*client, "<good/>").find("<good/>"), std::string::npos);
  const std::string answer = Request("<good/>", "127.0.0.3", 20s);
  EXPECT_NE(answer.find("<good/>"), std::string::npos) << answer.substr(0, 300);
  ASSERT_TRUE(upload.Send(upload_bytes.substr(upload_bytes.size() - held_back)));
  EXPECT_NE(upload.ReadAll(20s).find(packet), std::string::npos) << "the upload was not answered";
  EXPECT_GE(ToldNoRoom(slow), 1u);
}

// Bursts then silence keep no later client out, scaled down: 60 addresses each send 900 bytes of
// a request (little enough to earn nothing beyond the grace of its last byte) and fill a room of
// 60. Then a client connects (over TLS, ends its handshake) and sends its request only 1.2 s
// later, as a TLS 1.2 client on a slow line does; another sends its request's head and its body
// only once the room has made way; and three new connections send nothing. Each of the five
// takes the place of a burst, which is answered SDKM290, and the two requests are answered.
TEST_P(HostileClientsTest, BurstsThenSilenceKeepNoLaterClientOut) {
  if (!CanBindFrom("127.0.0.69")) GTEST_SKIP() << "the loopback range is not bindable here";
  constexpr size_t kIdleLimit = 60;
  StartServiceWithRoom(kIdleLimit);
  const std::string burst = RequestBytes(std::string(2000, 'b')).substr(0, 900);
  std::vector<std::unique_ptr<RawClient>> bursts;
  for (size_t i = 0; i < kIdleLimit; ++i) {
    const std::string from = "127.0.0." + std::to_string(10 + i);
    bursts.push_back(std::make_unique<RawClient>(Port(), from.c_str(), Tls()));
    ASSERT_TRUE(bursts.back()->connected() && bursts.back()->Send(burst)) << from;
  }
  ASSERT_TRUE(WaitUntil([&] {
    return Gathered() == kIdleLimit * burst.size() && Waiting() == kIdleLimit;
  })) << Gathered()
      << " bytes, " << Waiting() << " waiting";

  const auto connected = Clock::now();
  RawClient slow_line(Port(), "127.0.0.3", Tls());
  ASSERT_TRUE(slow_line.connected());
  const std::string split = RequestBytes("<split/>");
  const size_t head = std::string(GetParam().type) == "SOCKET" ? 8 : split.find("\r\n\r\n") + 4;
  RawClient two_writes(Port(), "127.0.0.4", Tls());
  ASSERT_TRUE(two_writes.connected() && two_writes.Send(split.substr(0, head)));
  // The slow line's own pace: its request comes 1.2 s after its connect, whatever the service
  // does meanwhile.
  std::this_thread::sleep_until(connected + 1200ms);
  std::vector<std::unique_ptr<RawClient>> newcomers;
  for (const char* from : {"127.0.0.5", "127.0.0.6", "127.0.0.7"}) {
    newcomers.push_back(std::make_unique<RawClient>(Port(), from));
    ASSERT_TRUE(newcomers.back()->connected()) << from;
  }
  const auto gave_way = [&] {
    return std::count_if(bursts.begin(), bursts.end(),
                         [](const auto& client) { return ClosedByService(*client); });
  };
  ASSERT_TRUE(WaitUntil([&] { return gave_way() >= 5; }, 20s)) << gave_way() << " gave way";

  EXPECT_NE(Answer(slow_line, "<slow-line/>").find("<slow-line/>"), std::string::npos);
  ASSERT_TRUE(two_writes.Send(split.substr(head)));
  EXPECT_NE(two_writes.ReadAll(20s).find("<split/>"), std::string::npos);
  EXPECT_EQ(ToldNoRoom(bursts), 5u);
  for (const auto& newcomer : newcomers) EXPECT_FALSE(ClosedByService(*newcomer));
}

// Drips keep no client in its turn out, scaled down: 60 addresses each send the start of a
// request and then one more byte of it every 0.1 s, filling a room of 60. A client then connects
// (over TLS, ends its handshake) and sends its request only 0.4 s later, three new connections
// send nothing, and a new client sends its request in one write: a drip gives way for each (told
// SDKM290), whatever it dripped since, and the two requests are answered.
TEST_P(HostileClientsTest, DripsKeepNoClientInItsTurnOut) {
  if (!CanBindFrom("127.0.0.69")) GTEST_SKIP() << "the loopback range is not bindable here";
  constexpr size_t kIdleLimit = 60;
  constexpr size_t kFirst = 20;
  StartServiceWithRoom(kIdleLimit);
  const std::string request = RequestBytes(std::string(4000, 'd'));
  std::vector<std::unique_ptr<RawClient>> drips;
  for (size_t i = 0; i < kIdleLimit; ++i) {
    const std::string from = "127.0.0." + std::to_string(10 + i);
    drips.push_back(std::make_unique<RawClient>(Port(), from.c_str(), Tls()));
    ASSERT_TRUE(drips.back()->connected() && drips.back()->Send(request.substr(0, kFirst))) << from;
  }
  ASSERT_TRUE(WaitUntil([&] {
    return Gathered() == kIdleLimit * kFirst && Waiting() == kIdleLimit;
  })) << Gathered()
      << " bytes, " << Waiting() << " waiting";
  std::atomic<bool> dripping{true};
  std::thread dripper([&] {
    for (size_t at = kFirst; dripping.load() && at < request.size(); ++at) {
      for (const auto& drip : drips) {
        if (!ClosedByService(*drip)) drip->Send(request.substr(at, 1));
      }
      std::this_thread::sleep_for(100ms);
    }
  });

  const auto connected = Clock::now();
  RawClient in_its_turn(Port(), "127.0.0.3", Tls());
  ASSERT_TRUE(in_its_turn.connected());
  std::this_thread::sleep_until(connected + 200ms);
  std::vector<std::unique_ptr<RawClient>> newcomers;
  for (const char* from : {"127.0.0.5", "127.0.0.6", "127.0.0.7"}) {
    newcomers.push_back(std::make_unique<RawClient>(Port(), from));
    ASSERT_TRUE(newcomers.back()->connected()) << from;
  }
  std::this_thread::sleep_until(connected + 400ms);
  EXPECT_NE(Answer(in_its_turn, "<in-its-turn/>").find("<in-its-turn/>"), std::string::npos);
  const std::string one_write = Request("<one-write/>", "127.0.0.4", 20s);
  EXPECT_NE(one_write.find("<one-write/>"), std::string::npos) << one_write.substr(0, 300);
  dripping = false;
  dripper.join();
  EXPECT_GE(ToldNoRoom(drips), 4u);
  for (const auto& newcomer : newcomers) EXPECT_FALSE(ClosedByService(*newcomer));
}

// Holders that stall give way to an upload that keeps coming, scaled down: 6 addresses each send
// 300 KB of a 1 MB request at once and then nothing, holding most of a 2 MB gathering budget.
// Once they have stalled (their bytes more than a second behind the least rate), an upload of
// 1.2 MB from another address, sent at about 1 MB/s, takes their room rather than being refused:
// it is answered, and each holder that gave way is told SDKM290.
TEST_P(HostileClientsTest, StalledHoldersLeaveAnUploadThatKeepsComingAnswered) {
  if (!CanBindFrom("127.0.0.20")) GTEST_SKIP() << "the loopback range is not bindable here";
  constexpr size_t kBudget = 2u << 20;
  constexpr size_t kHolders = 6;
  constexpr size_t kHeld = 300'000;
  ServiceLimits limits = LimitsWithGatheringBudget(kBudget);
  limits.request_read_timeout = 300s;
  limits.write_timeout = 300s;
  StartService(limits);
  const std::string held = RequestBytes(std::string(1'000'000, 'h')).substr(0, kHeld);
  std::vector<std::unique_ptr<RawClient>> holders;
  for (size_t i = 0; i < kHolders; ++i) {
    const std::string from = "127.0.0." + std::to_string(10 + i);
    holders.push_back(std::make_unique<RawClient>(Port(), from.c_str(), Tls()));
    ASSERT_TRUE(holders.back()->connected() && holders.back()->Send(held)) << from;
  }
  ASSERT_TRUE(WaitUntil([&] { return Gathered() == kHolders * kHeld; })) << Gathered();
  // What their bytes paid for runs out a second after them; a second later they have stalled.
  std::this_thread::sleep_for(2500ms);

  EXPECT_TRUE(UploadAnswered(1'200'000));
  EXPECT_GE(ToldNoRoom(holders), 1u);
}

// Bursts that stall and reopen as the service ends them keep a budget full beside an upload that
// keeps coming, scaled down: 120 addresses each send 60,000 bytes of a body a byte longer, within
// their fair share of the allowed clients' part of an 8.1 MB budget (all but a sixteenth), and
// then nothing; each one the service ends is opened again at once (over TLS with a new handshake)
// and sends its burst again. Once they have stalled, an upload of 600 KB from another address at
// about 1 MB/s takes their room, and each reopened burst takes the room of another stalled one
// rather than that of the upload, which holds more than its fair share: the upload is answered.
TEST_P(HostileClientsTest, ReopeningBurstsLeaveAnUploadThatKeepsComingAnswered) {
  constexpr int kBursts = 120;
  if (!CanBindFrom("127.0.0.130")) GTEST_SKIP() << "the loopback range is not bindable here";
  // Over TLS each reopened burst first makes a handshake: a burst larger than what a handshake
  // counts makes room for one by one stalled burst, where a smaller one would evict two, their
  // turnover outrunning the bursts that stall. Each burst a little less than its share, and the
  // room they leave (about 390 KB) more than the upload sends before it has kept coming.
  constexpr size_t kBurst = 60'000;
  static_assert(kBurst > ConnectionStream::kHandshakeBytes + 2'000);
  constexpr size_t kBudget = 8'100'000;
  constexpr size_t kAllowedPart = kBudget - kBudget / 16;
  ServiceLimits limits = LimitsWithGatheringBudget(kBudget);
  limits.request_read_timeout = 300s;
  limits.handshake_timeout = 300s;
  limits.write_timeout = 300s;
  StartService(limits);
  HeldConnections bursts(
      QV_MANAGER_LOAD_CLIENT,
      {"hold", GetParam().hold_kind, std::to_string(Port()), std::to_string(kBursts), "0", "10",
       std::to_string(kBursts), std::to_string(kBurst + 1), "reopen"});
  ASSERT_EQ(bursts.held(), kBursts);
  ASSERT_TRUE(WaitUntil([&] { return Gathered() >= kBursts * kBurst; })) << Gathered();
  ASSERT_LE(Gathered() / kBursts, kAllowedPart / (kBursts + 1)) << "each burst within its share";
  // What their bytes paid for runs out a second after them; a second later they have stalled.
  std::this_thread::sleep_for(2500ms);

  EXPECT_TRUE(UploadAnswered(600'000));
  bursts.Release();
}

// Holders reopened as the room ends them leave a small request in one write unrefused, scaled
// down: 120 addresses each send 24,575 bytes of a request a byte longer and nothing more, and each
// one the room of 60 ends is opened again at once and sends them again, so that every holder in
// the room was read after a good client's connection came. The good client's small request, sent
// in one write, waits unread as a newcomer that the holders pass, as it does in a full-sized room
// while the service lags: when it gives way it is read, never answered that it had no room
// (SDKM290). A room turned over this fast (all of it within a newcomer's grace) ends a connection
// taken before its first bytes came, closed with nothing, now and then; and it keeps no TLS
// client's turns in its handshake.
TEST_P(HostileClientsTest, ReopenedHoldersLeaveASmallRequestInOneWriteUnrefused) {
  if (Tls()) GTEST_SKIP() << "the room turns over faster than a handshake's turns";
  constexpr int kHolders = 120;
  constexpr size_t kIdleLimit = 60;
  constexpr int kRequests = 20;
  if (!CanBindFrom("127.0.0.130")) GTEST_SKIP() << "the loopback range is not bindable here";
  StartServiceWithRoom(kIdleLimit);
  HeldConnections holders(
      QV_MANAGER_LOAD_CLIENT,
      {"hold", GetParam().hold_kind, std::to_string(Port()), std::to_string(kHolders), "0", "10",
       std::to_string(kHolders), "24576", "reopen"});
  ASSERT_EQ(holders.held(), kHolders);
  ASSERT_TRUE(WaitForWaiting(kIdleLimit)) << Waiting();
  std::map<std::string, int> outcomes;
  for (int i = 0; i < kRequests; ++i) {
    RawClient client(Port(), "127.0.0.3");
    const std::string answer =
        client.connected() && client.Send(RequestBytes("<small/>")) ? client.ReadAll(20s) : "";
    const size_t code = answer.find("SDKM");
    ++outcomes[answer.find("<small/>") != std::string::npos ? "answered"
               : code != std::string::npos                  ? answer.substr(code, 7)
               : answer.empty()                             ? "closed with nothing"
                                                            : "other"];
    std::this_thread::sleep_for(100ms);
  }
  holders.Release();
  const std::string seen = testing::PrintToString(outcomes);
  EXPECT_EQ(outcomes["answered"] + outcomes["closed with nothing"], kRequests) << seen;
  EXPECT_GE(outcomes["answered"], kRequests / 2) << seen;
}

// Whole requests from more addresses than the room holds are each answered, scaled down: 240
// addresses each send a whole request in one write (16,384 bytes over HTTP, the most one read
// takes, over TLS once the handshake is done; a 10,240-byte frame over SOCKET) 0.2 s after their
// connect and open a new connection as soon as theirs is answered, beside a room of 60, for three
// seconds. A connection whose request came is served: none is closed with nothing after its
// request came, nor reset. The room may close a connection before the bytes of its client's turn
// came (a connection silent a second into its turn gives way to a newcomer): how many it ended so
// depends on the clients' speed (on two busy cores the sanitized load client often takes more than
// a second to answer the service's handshake flight), so they are counted apart, from what the
// system knows of each connection (its request not written before the end, or written after it
// and reset by the system), never taken for requests that came.
TEST_P(HostileClientsTest, WholeRequestsFromMoreAddressesThanTheRoomHoldsAreEachAnswered) {
  constexpr int kClients = 240;
  constexpr size_t kIdleLimit = 60;
  if (!CanBindFrom("127.0.0.250")) GTEST_SKIP() << "the loopback range is not bindable here";
  StartServiceWithRoom(kIdleLimit);
  HeldConnections clients(QV_MANAGER_LOAD_CLIENT, WholeRequestCrowd(kClients, kClients));
  ASSERT_EQ(clients.held(), kClients);
  std::this_thread::sleep_for(3s);
  clients.Release();
  const std::string said = clients.Said();
  std::cout << GetParam().type << ": " << said;
  EXPECT_EQ(NumberAfter(said, "after their request came "), 0) << said;
  EXPECT_EQ(NumberAfter(said, "reset "), 0) << said;
}

// A good client connects and is answered beside a crowd larger than the room, scaled down: 1,500
// clients from 150 addresses each send a whole request 0.2 s after their connect and open a new
// connection once answered, beside a room of 60, so that the crowd's connections wait accepted
// in the service's holding area (connection_acceptor.h). A good client that sends its small request
// 0.3 s after its connect (over TLS, its handshake in between) connects at its first SYN, each
// time, and is answered: it is neither kept out by a full queue nor closed before its request
// came.
TEST_P(HostileClientsTest, AGoodClientConnectsAndIsAnsweredBesideACrowdLargerThanTheRoom) {
  constexpr int kClients = 1500;
  constexpr int kAddresses = 150;
  constexpr int kProbes = 10;
  if (!RaiseDescriptors(kClients + 1024)) GTEST_SKIP() << "too few descriptors for the crowd";
  if (!CanBindFrom("127.0.0.160")) GTEST_SKIP() << "the loopback range is not bindable here";
  StartServiceWithRoom(60);
  HeldConnections crowd(QV_MANAGER_LOAD_CLIENT, WholeRequestCrowd(kClients, kAddresses));
  ASSERT_EQ(crowd.held(), kClients);
  Clock::duration slowest_handshake{};
  for (int i = 0; i < kProbes; ++i) {
    const auto start = Clock::now();
    RawClient client(Port(), "127.0.0.3");
    const auto connected = Clock::now() - start;
    ASSERT_TRUE(client.connected());
    // Taken at its first SYN: the system dropped none of it for a full queue (a dropped SYN is
    // sent again a second later), whatever the time the connect took on a busy machine.
    EXPECT_EQ(client.SentAgain(), 0u)
        << "probe " << i << ": its connect was sent again ("
        << std::chrono::duration_cast<std::chrono::milliseconds>(connected).count() << " ms)";
    // Over TLS the handshake follows the connect, its time not the connect's: it waits behind
    // the crowd's handshakes, which the workers take in turn (seconds on two busy cores).
    if (Tls()) ASSERT_TRUE(client.StartTls(60s)) << "probe " << i << ": no handshake";
    slowest_handshake = std::max(slowest_handshake, Clock::now() - start - connected);
    std::this_thread::sleep_until(start + connected + 300ms);
    // Its request waits for a worker behind the crowd's handshakes too (more than 20 s on two
    // busy cores beside other work): the answer is waited for, as long as the handshake was.
    const std::string answer = Answer(client, "<good/>", kSetUpBound);
    EXPECT_NE(answer.find("<good/>"), std::string::npos)
        << "probe " << i << ": " << answer
        << (ClosedByService(client) ? " (closed by the service)" : " (no answer in time)");
  }
  crowd.Release();
  std::cout << GetParam().type << ": " << crowd.Said();
  if (Tls()) {
    std::cout << "HTTPS: the slowest handshake after its connect "
              << std::chrono::duration_cast<std::chrono::milliseconds>(slowest_handshake).count()
              << " ms\n";
  }
}

// Whole TLS hellos left unfinished from 100 addresses, 200 of them (more than the 2 MB budget
// takes at once), keep no new client out: a new handshake ends the oldest unfinished one, and a
// good request is answered. Each then ends at the handshake's own deadline.
TEST_P(HostileClientsTest, UnfinishedHandshakesKeepNoNewClientOut) {
  if (!Tls()) GTEST_SKIP() << "a TLS handshake is the HTTPS service's";
  if (!CanBindFrom("127.0.0.101")) GTEST_SKIP() << "the loopback range is not bindable here";
  constexpr size_t kBudget = 2u << 20;
  constexpr size_t kAllowedPart = kBudget - kBudget / 16;
  SetSetting("ServiceHandshakeTimeoutMs", "4000");
  ServiceLimits limits = LimitsWithGatheringBudget(kBudget);
  limits.request_read_timeout = 300s;
  ASSERT_EQ(limits.handshake_timeout, 4s);
  StartService(limits);
  HeldConnections hellos(QV_MANAGER_LOAD_CLIENT,
                         {"hold", "hello", std::to_string(Port()), "200", "0", "2", "100"});
  ASSERT_EQ(hellos.held(), 200);
  // The handshakes fill the budget: a new one fits only by ending another.
  ASSERT_TRUE(WaitUntil([&] {
    return Gathered() + ConnectionStream::kHandshakeBytes > kAllowedPart;
  })) << Gathered();
  // The bound is not the measure here (the service makes 200 TLS sessions meanwhile, which takes
  // a busy machine seconds): a client kept out is refused at once.
  for (int i = 0; i < 2; ++i) {
    const std::string answer = Request("<good/>", "127.0.0.1", 20s);
    EXPECT_NE(answer.find("<good/>"), std::string::npos) << answer.substr(0, 300);
  }
  // None outlives its deadline (the read time-out is far away).
  EXPECT_TRUE(WaitUntil([&] { return Open() == 0; }, 30s)) << Open();
  EXPECT_EQ(Gathered(), 0u);
  EXPECT_EQ(hellos.Release(), 0);
}

// Connections that finished their TLS handshakes and then hold the start of a large request,
// scaled down: 60 addresses each send 32,200 bytes of a 100 KB request, a little less than their
// share of the allowed part of a 2 MB budget (32,768), and leave it less room than a handshake
// takes. However many of them are read at once, the budget counts only the bytes that came, so
// each one's 32,200 bytes are held. A handshake is more than the share among 61 addresses, and
// there is no unfinished one to end: the address holding the most gives way (SDKM290), and a new
// client is answered, over TLS as over plain HTTP and the socket, where its small request fits
// in the room left.
TEST_P(HostileClientsTest, RequestsStartedAfterTheirHandshakesKeepNoNewClientOut) {
  if (!CanBindFrom("127.0.0.61")) GTEST_SKIP() << "the loopback range is not bindable here";
  constexpr size_t kBudget = 2u << 20;
  constexpr size_t kAllowedPart = kBudget - kBudget / 16;
  constexpr int kAddresses = 60;
  constexpr size_t kStarted = 32'200;
  ServiceLimits limits = LimitsWithGatheringBudget(kBudget);
  limits.request_read_timeout = 300s;  // held for the whole test, however slow the machine
  limits.write_timeout = 300s;         // the socket service's data wait
  StartService(limits);
  const std::string start = RequestBytes(std::string(100'000, 'r')).substr(0, kStarted);
  std::vector<std::unique_ptr<RawClient>> started;
  for (int i = 0; i < kAddresses; ++i) {
    const std::string from = "127.0.0." + std::to_string(2 + i);
    started.push_back(std::make_unique<RawClient>(Port(), from.c_str(), Tls()));
    ASSERT_TRUE(started.back()->connected()) << from;
    ASSERT_TRUE(started.back()->Send(start)) << from;
  }
  ASSERT_TRUE(WaitUntil([&] { return Gathered() == kAddresses * kStarted; })) << Gathered();
  ASSERT_LT(kAllowedPart - Gathered(), ConnectionStream::kHandshakeBytes);
  ASSERT_GT(ConnectionStream::kHandshakeBytes, kAllowedPart / (kAddresses + 1));

  ExpectGoodRequestAnswered("among 60 addresses holding the budget");
  const auto ended = [&] {
    std::vector<RawClient*> clients;
    for (const auto& client : started) {
      pollfd descriptor{client->fd(), POLLRDHUP, 0};
      if (poll(&descriptor, 1, 0) > 0) clients.push_back(client.get());
    }
    return clients;
  };
  if (!Tls()) {
    EXPECT_TRUE(ended().empty()) << "a small request fits in the room left";
    return;
  }
  ASSERT_TRUE(WaitUntil([&] { return !ended().empty(); }, 5s));
  const std::vector<RawClient*> gave_way = ended();
  EXPECT_EQ(gave_way.size(), 1u) << "one address's 32,200 bytes make room for a handshake";
  for (RawClient* client : gave_way) {
    const std::string answer = client->ReadAll(5s);
    EXPECT_NE(answer.find("SDKM290"), std::string::npos) << answer.substr(0, 300);
  }
}

// A wave of TLS connections that send only the first 9 bytes of a hello (record and handshake
// header) makes no TLS session: those announcing 131,396 bytes, more than the service takes, are
// closed at once; those announcing 8,000 wait holding the 9 bytes they sent. The allocator's live
// bytes (a measure that holds under AddressSanitizer) grow by less than 10 KB a connection and
// come back once they close, and a good request is answered within a second meanwhile.
TEST_P(HostileClientsTest, AWaveOfHelloHeadersMakesNoTlsSessions) {
  if (!Tls()) GTEST_SKIP() << "a TLS handshake is the HTTPS service's";
  constexpr int kWave = 2000;
  if (!RaiseDescriptors(4 * kWave + 1024)) {
    GTEST_SKIP() << "the hard limit of open descriptors is too low for the wave";
  }
  if (!CanBindFrom("127.0.0.101")) GTEST_SKIP() << "the loopback range is not bindable here";
  ServiceLimits limits;
  limits.request_read_timeout = 300s;
  limits.handshake_timeout = 300s;
  StartService(limits);
  const std::string port = std::to_string(Port());
  const uint64_t start = bombs::LiveHeapBytes();
  {
    HeldConnections refused(QV_MANAGER_LOAD_CLIENT,
                            {"hold", "hello-header", port, std::to_string(kWave), "0", "2", "100"});
    HeldConnections waiting(QV_MANAGER_LOAD_CLIENT,
                            {"hold", "hello-start", port, std::to_string(kWave), "0", "2", "100"});
    ASSERT_EQ(refused.held(), kWave);
    ASSERT_EQ(waiting.held(), kWave);
    ASSERT_TRUE(WaitUntil([&] { return Open() == kWave && Gathered() == 9u * kWave; }))
        << Open() << " connections, " << Gathered() << " bytes";
    const uint64_t during = bombs::LiveHeapBytes();
    std::cout << "HTTPS: live bytes " << (start >> 10) << " KB, among the wave " << (during >> 10)
              << " KB\n";
    ExpectGoodRequestAnswered("among 2,000 hello headers");
    EXPECT_LT(during, start + kWave * 10'240)
        << "live bytes from " << (start >> 10) << " KB to " << (during >> 10) << " KB";
    EXPECT_EQ(refused.Release(), 0);
    EXPECT_EQ(waiting.Release(), kWave);
  }
  ASSERT_TRUE(WaitUntil([&] { return Open() == 0; })) << Open();
  const uint64_t after = bombs::LiveHeapBytes();
  std::cout << "HTTPS: live bytes once the wave closed " << (after >> 10) << " KB\n";
  EXPECT_LT(after, start + (2u << 20))
      << "live bytes from " << (start >> 10) << " KB to " << (after >> 10) << " KB";
}

INSTANTIATE_TEST_SUITE_P(EveryService, HostileClientsTest,
                         ::testing::Values(ServiceCase{"HTTP", "http"}, ServiceCase{"HTTPS", "tls"},
                                           ServiceCase{"HTTPWEB", "http"},
                                           ServiceCase{"SOCKET", "socket"}),
                         [](const auto& info) { return std::string(info.param.type); });

}  // namespace
