// MutexRunning from several threads at once: the list of held markers is shared by the process.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "../../platform/scratch_folder.h"
#include "qvplatform/process_marker.h"
#include "framework/types/running_marker.h"

namespace {

TEST(MutexRunningConcurrencyTest, EachNameHasExactlyOneHolder) {
  platform_test::ScratchRuntimeFolder runtime;
  constexpr int kThreads = 8;
  constexpr int kNames = 4;
  std::atomic<int> granted[kNames] = {};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, &granted] {
      for (int n = 0; n < kNames; ++n) {
        const std::string name = "concurrent-" + std::to_string(n);
        if (MutexRunning(nullptr, "thread " + std::to_string(t), true, name)) ++granted[n];
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int n = 0; n < kNames; ++n) {
    EXPECT_EQ(granted[n].load(), 1) << n;
    EXPECT_TRUE(platform::IsProcessMarkerHeld("concurrent-" + std::to_string(n)));
  }
}

}  // namespace
