// The end of the installed manager without a window (the run script's command-line road: no
// display, the demo user logged in, the request service started) while the bank has gone silent
// and eight ERP clients each have a request in. SIGTERM ends the program within the end's bound
// (twice the channel's time-out and the grace), not after a channel time-out for each request in
// line: every client gets the manager's error packet (SDKM285 for a request never sent to the
// bank, SDKM286 for one whose exchange was cancelled), the user is logged out and SDKM039
// written. Both services: HTTP, and SOCKET with framed answers.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "installed_manager_test.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

using installed_manager::Await;
using installed_manager::kSettingsKey;

constexpr char kOptionsKey[] = "SOFTWARE\\ZRT\\QVSDK\\Options";
constexpr int kClients = 8;
// The end's bound with these settings: 2 x 8 s + 2 s. One channel time-out for each request in
// line would take more than a minute. The time-out is also what the test has, from the first
// request's going to the bank, to see every request read and send SIGTERM: a loaded machine took
// more than 4 s, and the first request was then answered with its time-out before the end.
constexpr char kChannelTimeoutMs[] = "8000";
constexpr char kEndGraceMs[] = "2000";
constexpr auto kEndBound = 18s;
// What the program needs beyond the bound to end on a loaded machine (a sanitizer build).
constexpr auto kEndSlack = 10s;
// The silent bank holds every answer longer than the end lasts.
constexpr char kBankDelayMs[] = "30000";

// One client's exchange on its own connection: sends `bytes`, then reads until the manager
// closes the connection or `limit` passes.
class Client {
 public:
  Client(int port, std::string bytes) {
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd_ >= 0 && connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
      sent_ = send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) ==
              static_cast<ssize_t>(bytes.size());
    }
  }
  ~Client() {
    if (reader_.joinable()) reader_.join();
    if (fd_ >= 0) close(fd_);
  }
  bool sent() const { return sent_; }
  void StartReading(std::chrono::milliseconds limit) {
    reader_ = std::thread([this, limit] {
      const auto end = Clock::now() + limit;
      char buffer[4096];
      for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
        pollfd descriptor{fd_, POLLIN, 0};
        if (left.count() <= 0 || poll(&descriptor, 1, static_cast<int>(left.count())) <= 0) break;
        const ssize_t got = recv(fd_, buffer, sizeof buffer, 0);
        if (got <= 0) break;
        answer_.append(buffer, static_cast<size_t>(got));
      }
    });
  }
  // After the reader has ended.
  const std::string& Answer() {
    if (reader_.joinable()) reader_.join();
    return answer_;
  }

 private:
  int fd_ = -1;
  bool sent_ = false;
  std::thread reader_;
  std::string answer_;
};

// The server-side connections of the port: how many there are, and how many still hold bytes
// the manager has not read (/proc/net/tcp, established ones).
struct ServerSockets {
  int established = 0;
  int unread = 0;
};

ServerSockets SocketsOfPort(int port) {
  ServerSockets sockets;
  std::ifstream table("/proc/net/tcp");
  std::string line;
  std::getline(table, line);  // the heading
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    std::string slot, local, remote, state, queues;
    fields >> slot >> local >> remote >> state >> queues;
    if (state != "01" || local.size() < 5) continue;
    if (std::stoi(local.substr(local.find(':') + 1), nullptr, 16) != port) continue;
    ++sockets.established;
    // "tx_queue:rx_queue" in hexadecimal.
    if (std::stoul(queues.substr(queues.find(':') + 1), nullptr, 16) != 0) ++sockets.unread;
  }
  return sockets;
}

struct EndCase {
  const char* service_type;
  // The bytes of one request for the demo user.
  std::string (*request)(const std::string& packet);
};

std::string HttpRequest(const std::string& packet) {
  return "POST / HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\nContent-Type: text/xml\r\n"
         "Content-Length: " +
         std::to_string(packet.size()) + "\r\n\r\n" + packet;
}

std::string SocketRequest(const std::string& packet) {
  std::string header = std::to_string(packet.size());
  header.resize(8, ' ');
  return header + packet;
}

class ManagerConsoleEndTest : public installed_manager::InstalledManagerTest,
                              public ::testing::WithParamInterface<EndCase> {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(InstalledManagerTest::SetUp());
    delay_file_ = root_ + "bank_delay";
    SetRegistry(kSettingsKey, "ChannelPostTimeoutMs", kChannelTimeoutMs);
    SetRegistry(kSettingsKey, "ManagerEndGraceMs", kEndGraceMs);
  }

  // The run script with its demo bank and demo login, without a display (the command-line road);
  // returns once the demo user is logged in.
  void StartManager(const std::string& service_type) {
    ASSERT_NO_FATAL_FAILURE(StartRunScript({"QVSDK_SERVICE_TYPE=" + service_type,
                                            "QVSDK_DEMO_BANK_ARGS=--reply-delay-file " + delay_file_},
                                           {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}));
    ASSERT_NO_FATAL_FAILURE(AwaitDemoLogin());
    port_ = std::atoi(Registry({"get", "HKEY_LOCAL_MACHINE", kOptionsKey, "ServicePort"}).c_str());
    // The program starts the service before it logs the user in.
    ASSERT_GT(port_, 0);
  }

  std::string delay_file_;
  int port_ = 0;
};

TEST_P(ManagerConsoleEndTest, SigtermWithRequestsInLineAtASilentBankAnswersEveryClientInTime) {
  const EndCase& end_case = GetParam();
  ASSERT_NO_FATAL_FAILURE(StartManager(end_case.service_type));
  // From now on the bank holds every answer longer than the channel's time-out.
  std::ofstream(delay_file_) << kBankDelayMs;
  const std::string packet =
      "<?xml version=\"1.0\" encoding=\"GBK\"?><ZRTSDKPGK><INFO><FUNNAM>ListAccount</FUNNAM>"
      "<LGNNAM>hsuser01</LGNNAM><DATTYP>1</DATTYP></INFO></ZRTSDKPGK>";
  std::vector<std::unique_ptr<Client>> clients;
  for (int i = 0; i < kClients; ++i) {
    clients.push_back(std::make_unique<Client>(port_, end_case.request(packet)));
    ASSERT_TRUE(clients.back()->sent()) << "client " << i;
    clients.back()->StartReading(kEndBound + kEndSlack + 30s);
  }
  // Every request is in: the manager has read all of them (each is then on its way to the user's
  // session, which serves one at a time).
  ASSERT_TRUE(Await(
      [&] {
        const ServerSockets sockets = SocketsOfPort(port_);
        return sockets.established >= kClients && sockets.unread == 0;
      },
      30s))
      << "the manager did not take the requests";

  const auto sent = Clock::now();
  kill(pid_, SIGTERM);
  ASSERT_TRUE(Await([&] { return ManagerPid() == 0; }, kEndBound + kEndSlack + 60s))
      << "the manager did not end";
  const auto took = Clock::now() - sent;
  EXPECT_LT(took, kEndBound + kEndSlack)
      << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms";

  for (int i = 0; i < kClients; ++i) {
    const std::string& answer = clients[i]->Answer();
    SCOPED_TRACE("client " + std::to_string(i) + ": " + answer);
    // The silent bank answers nothing within the end: the manager's error packet, which tells
    // whether the request may have reached the bank.
    EXPECT_NE(answer.find("<RETCOD>"), std::string::npos);
    EXPECT_TRUE(answer.find("SDKM285") != std::string::npos ||
                answer.find("SDKM286") != std::string::npos);
    if (std::string(end_case.service_type) == "SOCKET") {
      ASSERT_GE(answer.size(), 8u);
      EXPECT_EQ(std::stoul(answer.substr(0, 8)), answer.size() - 8) << "not framed";
    } else {
      EXPECT_EQ(answer.rfind("HTTP/1.1 200", 0), 0u);
    }
  }
  ExpectUsersLoggedOut();
}

INSTANTIATE_TEST_SUITE_P(Services, ManagerConsoleEndTest,
                         ::testing::Values(EndCase{"HTTP", HttpRequest},
                                           EndCase{"SOCKET", SocketRequest}),
                         [](const ::testing::TestParamInfo<EndCase>& info) {
                           return std::string(info.param.service_type);
                         });

}  // namespace
