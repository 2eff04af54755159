// The exclusive code 2006 of the fixed-width calls against calls running in other threads.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "comm/calls/fixed_width_calls.h"
#include "comm/state/com_messages.h"
#include "connected_state.h"
#include "hostsim/transactions/fixed_width_calls.h"
#include "support/thrown_text.h"

namespace {

using namespace qvcom;

constexpr char kDefinitions[] = "[NTQRYACCX]\r\nPkgLen=10\r\nACCNBR=0&10\r\n";

TEST(FixedWidthCallsConcurrencyTest, ExclusiveCallIsRefusedWhileAnotherRuns) {
  calls_test::ConnectedState connection;
  hostsim::RegisterFixedWidthCalls(connection.Host());
  hostsim::SetFixedWidthDefinitions(connection.Host(), kDefinitions, "");
  ThreadGlobalData& running = connection.Connect(kDefinitions);
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  hostsim::ServeFixedWidth(connection.Host(), "NTQRYACC", [released](const auto&) {
    released.wait();  // holds the call inside the host until the test lets it go
    return hostsim::FixedWidthReply{};
  });

  std::thread caller([&] {
    EXPECT_TRUE(Comm(running, {2002, "NTQRYACC", "[NTQRYACCX]\r\nACCNBR=1 ;\r\n"}));
  });
  while (RunningFixedWidthCalls() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));

  ThreadGlobalData other;  // no channel: a call that goes ahead fails with its text
  const FixedWidthRequest exclusive{kExclusiveCode, "NTQRYACC", "[NTQRYACCX]\r\nACCNBR=2 ;\r\n"};
  EXPECT_FALSE(Comm(other, exclusive));
  EXPECT_FALSE(CommBinary(other, exclusive));
  EXPECT_EQ(RunningFixedWidthCalls(), 1);

  release.set_value();
  caller.join();
  EXPECT_EQ(RunningFixedWidthCalls(), 0);
  EXPECT_EQ(comm_test::ThrownText([&] { Comm(other, exclusive); }),
            NoChannelText(kNoChannelCommStringId));
  EXPECT_EQ(RunningFixedWidthCalls(), 0);  // the exclusive call never counts itself
}

}  // namespace
