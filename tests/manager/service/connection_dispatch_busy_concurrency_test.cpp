// The program's end waits while the dispatch is busy, then closes the connections still waiting:
// Busy() must never say idle while a connection whose bytes came has not been served, also
// while the room's thread is handing one over to the workers (out of the room, not yet with a
// worker) between the dispatch's looks at its workers and at its room.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "manager/core/service/connection_dispatch.h"
#include "support/paired_connection.h"

namespace {

using namespace std::chrono_literals;

TEST(ConnectionDispatchBusyTest, NeverIdleWhileAConnectionWhoseBytesCameIsUnserved) {
  constexpr int kConnections = 3000;
  ServiceLimits limits;
  limits.connection_workers = 2;
  std::atomic<int> served{0};
  ConnectionDispatch dispatch(limits, [&](std::unique_ptr<ServiceConnection>) { ++served; });
  std::string error;
  ASSERT_TRUE(dispatch.Start(error)) << error;
  int idle_too_early = 0;
  for (int parked = 1; parked <= kConnections; ++parked) {
    int ends[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
    ASSERT_EQ(send(ends[1], "<r/>", 4, 0), 4);
    dispatch.Park(std::make_unique<PairedConnection>(dispatch.Budget(), ends[0],
                                                     ServiceConnection::Sent::kNothing, ends[1]),
                  30s);
    // Asked over and over while the room hands the connection over and a worker serves it.
    const auto until = std::chrono::steady_clock::now() + 10s;
    while (dispatch.Busy() && std::chrono::steady_clock::now() < until) {
      std::this_thread::yield();
    }
    if (served.load() < parked) ++idle_too_early;
    // The next round starts with this connection served.
    while (served.load() < parked && std::chrono::steady_clock::now() < until) {
      std::this_thread::yield();
    }
    ASSERT_EQ(served.load(), parked) << "a connection was not served";
    close(ends[1]);
  }
  EXPECT_EQ(idle_too_early, 0) << "of " << kConnections << " connections";
  dispatch.Stop();
}

}  // namespace
