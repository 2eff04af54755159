// Eight threads attach to the main thread's container and set and read values at once: every
// write lands, no read sees a torn value, shared structured values grow by every append, and
// reads that create what they read (a key, a field) create it once however many threads race.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "store/gdm_installation.h"

namespace {

using gdm_test::ErrorText;
using gdm_test::StoreEntry;

constexpr int kThreads = 8;
constexpr int kRounds = 200;

using StoreConcurrencyTest = gdm_test::GdmFixture;

TEST_F(StoreConcurrencyTest, EightAttachedThreadsSetAndGetAtOnce) {
  const uint32_t mainId = GDM::MainThreadId();
  auto appendItem = StoreEntry<gdm::SetIndexedTextFn>(gdm::kSetStringListItem);
  std::atomic<int> failures{0};
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      if (GDM::AttachDataContainer(mainId) == 0) ++failures;
      while (!go.load()) std::this_thread::yield();
      const std::string own = "THREAD:" + std::to_string(t);
      for (int i = 0; i < kRounds; ++i) {
        GDM::SetInt(own, i);
        if (GDM::GetInt(own) != i) ++failures;
        const std::string text = std::string(64, static_cast<char>('a' + t));
        GDM::SetString("SHARED", text);
        const std::string seen = GDM::GetString("SHARED");
        if (seen.size() != 64 || seen.find_first_not_of(seen[0]) != std::string::npos) {
          ++failures;
        }
        ErrorText error;
        if (appendItem("LIST", -1, own.c_str(), 0, error.text) != 0) ++failures;
        GDM::SetProperty("RECORD:" + std::to_string(t), {{"I", std::to_string(i)}});
        if (GDM::GetPropertyItem("RECORD:" + std::to_string(t), "I") != std::to_string(i)) {
          ++failures;
        }
      }
    });
  }
  go = true;
  for (std::thread& thread : threads) thread.join();

  EXPECT_EQ(failures.load(), 0);
  int32_t count = 0;
  ErrorText error;
  ASSERT_EQ(StoreEntry<gdm::GetCountFn>(gdm::kGetStringListSize)("LIST", &count, error.text), 0);
  EXPECT_EQ(count, kThreads * kRounds);
  for (int t = 0; t < kThreads; ++t) {
    EXPECT_EQ(GDM::GetInt("THREAD:" + std::to_string(t)), kRounds - 1);
  }
}

// Reads share their key's lock and, when they must create a value, take it alone: threads racing
// on the first read of one key and field leave one key holding one field, and readers of a value
// that a writer keeps replacing see one whole version of it each time.
TEST_F(StoreConcurrencyTest, ReadsThatCreateAndReadsBesideAWriter) {
  const uint32_t mainId = GDM::MainThreadId();
  auto propertySize = StoreEntry<gdm::GetCountFn>(gdm::kGetPropertySize);
  auto listSize = StoreEntry<gdm::GetCountFn>(gdm::kGetStringListSize);
  auto hasList = StoreEntry<gdm::HasFn>(gdm::kHasStringList);
  std::atomic<int> failures{0};
  std::atomic<int> round{-1};
  std::atomic<int> ready{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      if (GDM::AttachDataContainer(mainId) == 0) ++failures;
      for (int r = 0; r < kRounds; ++r) {
        ++ready;
        while (round.load() < r) std::this_thread::yield();
        const std::string key = "FRESH:" + std::to_string(r);
        if (t == 0) {
          GDM::SetString("BIG", std::string(4096, static_cast<char>('a' + r % 26)));
        } else {
          const std::string seen = GDM::GetString("BIG");
          if (seen.size() != 4096 || seen.find_first_not_of(seen[0]) != std::string::npos) {
            ++failures;
          }
        }
        if (!GDM::GetPropertyItem(key, "F").empty()) ++failures;
        int32_t count = -1;
        ErrorText error;
        if (listSize(key.c_str(), &count, error.text) != 0 || count != 0) ++failures;
      }
    });
  }
  GDM::SetString("BIG", std::string(4096, 'a'));
  for (int r = 0; r < kRounds; ++r) {
    while (ready.load() < kThreads * (r + 1)) std::this_thread::yield();
    round = r;
  }
  for (std::thread& thread : threads) thread.join();

  EXPECT_EQ(failures.load(), 0);
  for (int r = 0; r < kRounds; ++r) {
    const std::string key = "FRESH:" + std::to_string(r);
    int32_t count = -1;
    ErrorText error;
    ASSERT_EQ(propertySize(key.c_str(), &count, error.text), 0);
    EXPECT_EQ(count, 1) << key;
    EXPECT_EQ(hasList(key.c_str()), 1) << key;
  }
}

}  // namespace
