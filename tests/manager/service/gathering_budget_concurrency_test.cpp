// Connections of several addresses take, give back and leave the gathering budget from many
// threads at once while others evict them: what the budget holds never passes its limit, and
// once every share has left it holds nothing.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "manager/core/service/gathering_budget.h"

namespace {

TEST(GatheringBudgetConcurrencyTest, ManyThreadsNeverPassTheLimitAndLeaveNothingHeld) {
  constexpr size_t kLimit = 64 * 1024;
  constexpr int kThreads = 8;
  constexpr int kRounds = 2'000;
  GatheringBudget budget(kLimit);
  std::atomic<int> evictions{0};
  budget.SetEvictor([&](const ServiceConnection*, int) { evictions.fetch_add(1); });
  std::atomic<bool> passed{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      std::mt19937 random(static_cast<unsigned>(t));
      for (int round = 0; round < kRounds; ++round) {
        auto share = std::make_unique<GatheringBudget::Share>(
            budget, "10.0.0." + std::to_string(random() % 3), nullptr, t);
        for (int step = 0; step < 4; ++step) {
          if (!share->Take(random() % 16'384 + 1)) break;
          if (budget.Held() > kLimit) passed.store(true);
        }
        share->Give(random() % 8'192);
        if (random() % 2 == 0) share.reset();  // leaves with what it holds
        if (share != nullptr) share->GiveAll();
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_FALSE(passed.load());
  EXPECT_GT(evictions.load(), 0) << "the addresses made room for one another";
  EXPECT_EQ(budget.Held(), 0u);
  EXPECT_EQ(budget.Members(), 0u);
}

}  // namespace
