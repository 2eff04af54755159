// A connection from an address the allow-list refuses gives way before any allowed one whatever
// it sends, so the waiting room reads its bytes late and all at once: once it has sent some, its
// socket is watched only a second after it was parked. Drips from refused addresses then cost the
// service a read a second each rather than one for every byte, and the allowed clients' bytes are
// not queued behind theirs. An allowed connection, and a refused one's first bytes (a whole
// request sent at once), are read as they come, and so is a refused one that lingers after its
// answer (what its client still sends is dropped as it comes, so that no reset cuts the answer).
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "manager/core/service/connection_dispatch.h"
#include "support/paired_connection.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using Sent = ServiceConnection::Sent;

class RefusedAddressReadsTest : public ::testing::Test {
 protected:
  RefusedAddressReadsTest()
      : dispatch_(ServiceLimits{}, [this](std::unique_ptr<ServiceConnection> connection) {
          std::lock_guard<std::mutex> guard(lock_);
          served_.push_back({static_cast<PairedConnection&>(*connection).client(), Clock::now()});
          served_changed_.notify_all();
        }) {
    dispatch_.Budget().SetAddressCheck([this](const std::string&) { return allowing_; });
    std::string error;
    EXPECT_TRUE(dispatch_.Start(error)) << error;
  }
  ~RefusedAddressReadsTest() override {
    dispatch_.Stop();
    for (const int client : clients_) close(client);
  }

  // Parks a connection (allowed or not) that has sent `sent` (or lingers after its answer), with a
  // byte waiting unread in its socket; returns its client's end.
  int Park(bool allowed, Sent sent, bool lingering = false) {
    int ends[2];
    EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
    clients_.push_back(ends[1]);
    EXPECT_EQ(send(ends[1], "x", 1, 0), 1);
    allowing_ = allowed;
    dispatch_.Park(
        std::make_unique<PairedConnection>(dispatch_.Budget(), ends[0], sent, ends[1], lingering),
        30s);
    return ends[1];
  }

  // How long after `since` the client's connection was handed to a worker (within 10 s); a
  // negative time when it was not.
  std::chrono::milliseconds ServedAfter(int client, Clock::time_point since) {
    std::unique_lock<std::mutex> guard(lock_);
    Clock::time_point at{};
    served_changed_.wait_for(guard, 10s, [&] {
      for (const auto& [served, when] : served_) {
        if (served == client) at = when;
      }
      return at != Clock::time_point{};
    });
    if (at == Clock::time_point{}) return -1ms;
    return std::chrono::duration_cast<std::chrono::milliseconds>(at - since);
  }

  std::mutex lock_;
  std::condition_variable served_changed_;
  std::vector<std::pair<int, Clock::time_point>> served_;
  std::vector<int> clients_;
  bool allowing_ = true;  // read by the check on the parking thread only
  ConnectionDispatch dispatch_;
};

TEST_F(RefusedAddressReadsTest, ARefusedConnectionThatSentBytesIsReadASecondLater) {
  for (const Sent sent : {Sent::kRequest, Sent::kNoRequest}) {
    const auto parked = Clock::now();
    const int refused = Park(false, sent);
    const auto after = ServedAfter(refused, parked);
    EXPECT_GE(after, 1000ms) << "sent " << static_cast<int>(sent);
  }
}

TEST_F(RefusedAddressReadsTest, AllowedConnectionsAndARefusedOnesFirstBytesAreReadAtOnce) {
  const struct {
    bool allowed;
    Sent sent;
    bool lingering;
  } cases[] = {{true, Sent::kRequest, false},
               {true, Sent::kNoRequest, false},
               {false, Sent::kNothing, false},
               {false, Sent::kNoRequest, true}};
  for (const auto& c : cases) {
    const auto parked = Clock::now();
    const int client = Park(c.allowed, c.sent, c.lingering);
    const auto after = ServedAfter(client, parked);
    EXPECT_GE(after, 0ms) << c.allowed << " " << static_cast<int>(c.sent);
    // Read as it came: well before a refused connection's pause ends, however busy the machine.
    EXPECT_LT(after, 1000ms) << c.allowed << " " << static_cast<int>(c.sent);
  }
}

}  // namespace
