// A record read from a packet keeps its fields as bytes until a member first reaches them. Handed
// on to several threads that only read it, it must behave as a record read by several threads
// always has: each reader sees every field, whichever of them makes the entries (the
// ThreadSanitizer build reports a race, the AddressSanitizer build entries made twice).
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "framework/types/qv_property.h"
#include "framework/types/shared_chunks.h"

namespace {

constexpr int kFields = 12;

std::string NameOf(int field) { return "F" + std::to_string(10 + field); }
std::string ValueOf(int field) { return std::string(20 + field, static_cast<char>('a' + field)); }

// A record with its fields deferred, as the packet reader makes it.
QVProperty DeferredRecord(SharedChunks& chunks) {
  QVProperty record;
  char* bytes = record.ReserveDeferred(kFields, 1024, chunks);
  for (int field = 0; field < kFields; ++field) {
    const std::string name = NameOf(field), value = ValueOf(field);
    const std::string_view nameBytes(bytes, name.size());
    bytes = std::copy(name.begin(), name.end(), bytes);
    const std::string_view valueBytes(bytes, value.size());
    bytes = std::copy(value.begin(), value.end(), bytes);
    record.EmplaceDeferred(nameBytes, valueBytes);
  }
  return record;
}

TEST(DeferredRecordConcurrency, ReadersOnSeveralThreadsSeeEveryFieldWhoeverMakesTheEntries) {
  constexpr int kThreads = 4;
  for (int round = 0; round < 200; ++round) {
    SharedChunks chunks;
    const QVProperty record = DeferredRecord(chunks);
    std::atomic<int> ready{0};
    std::atomic<int> wrong{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < kThreads; ++t) {
      readers.emplace_back([&, t] {
        ready.fetch_add(1);
        while (ready.load() < kThreads) std::this_thread::yield();
        // Different first members: a look-up, the size, the views, an iteration.
        if (t % 2 == 0) {
          for (int field = 0; field < kFields; ++field) {
            if (record.GetValue(NameOf(field)) != ValueOf(field)) wrong.fetch_add(1);
          }
        } else {
          int seen = 0;
          record.ForEachView([&](std::string_view, std::string_view) { ++seen; });
          if (seen != kFields || record.size() != static_cast<size_t>(kFields)) wrong.fetch_add(1);
          seen = 0;
          for (const auto& field : record) {
            if (field.second != ValueOf(seen++)) wrong.fetch_add(1);
          }
        }
      });
    }
    for (std::thread& reader : readers) reader.join();
    ASSERT_EQ(wrong.load(), 0) << "round " << round;
  }
}

}  // namespace
