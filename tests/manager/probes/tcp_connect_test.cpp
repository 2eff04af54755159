// The connection probe against loopback: a listening port, a closed one and a port that is no
// number; every failure names its reason.
#include "manager/monitoring/probes/tcp_connect.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

namespace {

// A loopback socket bound to a free port, listening or not; closed at the end.
class LoopbackPort {
 public:
  explicit LoopbackPort(bool listening) : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ok_ = fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
          ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size) == 0 &&
          (!listening || ::listen(fd_, 1) == 0);
    port_ = std::to_string(ntohs(address.sin_port));
  }
  ~LoopbackPort() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool ok() const { return ok_; }
  const std::string& port() const { return port_; }

 private:
  int fd_;
  bool ok_ = false;
  std::string port_;
};

TEST(TcpConnectTest, AListeningPortIsReachedAndEveryFailureSaysWhy) {
  LoopbackPort listening(true);
  LoopbackPort closed(false);  // bound, not listening: connections are refused
  ASSERT_TRUE(listening.ok() && closed.ok());
  std::string reason = "untouched";
  EXPECT_TRUE(probes::ConnectTcp("127.0.0.1", listening.port(), reason));
  EXPECT_EQ(reason, "untouched");

  // Nothing here needs a name server: the addresses and the port are numbers or not.
  const struct {
    const char* name;
    std::string port;
    std::string reason;  // the reason's text, or its start where the resolver's text follows
  } kCases[] = {
      {"refused", closed.port(), "Connection refused"},
      {"a port that is no number", "http", "127.0.0.1:http: "},
  };
  for (const auto& c : kCases) {
    reason.clear();
    EXPECT_FALSE(probes::ConnectTcp("127.0.0.1", c.port, reason, std::chrono::milliseconds(2000)))
        << c.name;
    EXPECT_EQ(reason.rfind(c.reason, 0), 0u) << c.name << ": " << reason;
    if (c.reason.back() == ' ') EXPECT_GT(reason.size(), c.reason.size()) << c.name;
  }
}

}  // namespace
