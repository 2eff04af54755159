// Several threads send through one secure channel to the simulated host at once, small packets
// and packets that travel in sub-packages alike: every thread gets its own echo back intact.
#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>
#include <vector>

#include "hostsim/tests/host_test_client.h"

namespace {

class SharedChannelConcurrencyTest : public hostsim_test::HostTestClient {
 protected:
  void SetUp() override {
    hostsim_test::RegisterEcho(host_);
    HostTestClient::SetUp();
  }
};

TEST_F(SharedChannelConcurrencyTest, EveryThreadGetsItsOwnEchoIntact) {
  auto channel = Connect();
  std::atomic<int> wrong{0}, failed{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      std::mt19937 random(static_cast<unsigned>(t));
      for (int i = 0; i < 6; ++i) {
        // Random bytes do not compress: every other text is large enough for sub-packages.
        std::string text(i % 2 == 0 ? 70000 : 300, '\0');
        for (char& ch : text) ch = static_cast<char>(random());
        try {
          if (hostsim_test::Echo(*channel, text) != text) ++wrong;
        } catch (const qvcom::TIoException&) {
          ++failed;
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(failed, 0);
}

}  // namespace
