// Records carved out of the same chunks, freed by several threads at once: the chunk goes once,
// after the last of its records (the sanitizer builds report a double free, a leak or a race).
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "framework/types/qv_property.h"
#include "framework/types/shared_chunks.h"

namespace {

TEST(SharedChunksConcurrency, RecordsOfOneChunkFreedOnSeveralThreads) {
  constexpr int kThreads = 4;
  constexpr int kRecords = 400;
  for (int round = 0; round < 20; ++round) {
    std::vector<std::vector<QVProperty>> shares(kThreads);
    {
      SharedChunks chunks;
      for (int r = 0; r < kRecords; ++r) {
        QVProperty record;
        record.reserve(4, chunks);
        record.emplace_back_ordered("A", std::to_string(r));
        record.emplace_back_ordered("B", std::string(30, 'b'));
        shares[r % kThreads].push_back(std::move(record));
      }
    }
    std::vector<std::thread> threads;
    for (auto& share : shares) {
      threads.emplace_back([&share] {
        for (const QVProperty& record : share) EXPECT_EQ(record.GetValue("B").size(), 30u);
        share.clear();
      });
    }
    for (std::thread& thread : threads) thread.join();
  }
}

}  // namespace
