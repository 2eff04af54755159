// The services' policy for freed memory, with the C library's allocator (no sanitizer): blocks
// of large requests are mapped apart and the arenas trimmed after a large request, and trimmed
// again once a wave of connections has ended, so that neither eight 10 MB bodies at once on
// worker threads nor a wave of thousands of connections leaves its memory resident; and partial
// requests growing on many threads hold what the gathering budget counts of them.
#include <gtest/gtest.h>
#include <malloc.h>

#include <barrier>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bombs/peak_memory.h"
#include "manager/core/service/gathered_bytes.h"
#include "manager/core/service/memory_return.h"

namespace {

constexpr int kThreads = 8;
constexpr uint64_t kAllowedGrowth = 50u << 20;

// Runs the work on kThreads threads at once (the service's workers), and waits for them.
template <typename Work>
void OnWorkers(Work work) {
  std::vector<std::thread> workers;
  for (int i = 0; i < kThreads; ++i) workers.emplace_back([&work, i] { work(i); });
  for (std::thread& worker : workers) worker.join();
}

// One request's body as the service holds it: gathered in 16 KB pieces as it comes, then copied
// once as the HTTP library reads it; both freed, then the service's trim.
void ServeBody(size_t bytes) {
  const std::string piece(16 * 1024, 'b');
  std::string gathered;
  while (gathered.size() < bytes) gathered.append(piece);
  std::string body = gathered;
  body[body.size() / 2] = 'x';
  gathered = std::string();
  body = std::string();
  ReturnMemoryAfterRequest(bytes);
}

TEST(FreedMemoryTest, EightLargeBodiesAtOnceLeaveTheResidentMemoryWhereItWas) {
  TuneAllocator();
  // Small ones first, so that the threads' arenas exist.
  OnWorkers([](int) { ServeBody(100'000); });
  const uint64_t before = bombs::ResidentBytes();
  for (int round = 0; round < 3; ++round) OnWorkers([](int) { ServeBody(10'000'000); });
  const uint64_t after = bombs::ResidentBytes();
  ASSERT_GT(before, 0u) << "resident memory cannot be read";
  EXPECT_LT(after, before + kAllowedGrowth)
      << "before " << (before >> 20) << " MB, after " << (after >> 20) << " MB";
}

// Partial requests of 900 KB growing side by side on the workers, in the pieces the service
// reads: what stays resident while they are held is what their gathered blocks count (pages of
// their own), not that and the outgrown blocks left free between the others' live ones; once let
// go, nothing of them stays.
TEST(FreedMemoryTest, PartialRequestsGrowingSideBySideHoldWhatTheirBlocksCount) {
  constexpr int kRequests = 30;  // on each thread
  constexpr size_t kRequestBytes = 900 * 1024;
  constexpr size_t kPieceBytes = 16 * 1024;
  TuneAllocator();
  const uint64_t before = bombs::ResidentBytes();
  std::vector<std::vector<GatheredBytes>> held(kThreads);
  std::vector<size_t> counted(kThreads, 0);
  OnWorkers([&](int thread) {
    const std::string piece(kPieceBytes, 'g');
    std::vector<GatheredBytes>& requests = held[thread];
    requests.resize(kRequests);
    for (size_t size = 0; size < kRequestBytes; size += kPieceBytes) {
      for (GatheredBytes& request : requests)
        ASSERT_TRUE(request.Append(piece.data(), piece.size()));
    }
    for (const GatheredBytes& request : requests) counted[thread] += request.Counted();
  });
  const uint64_t holding = bombs::ResidentBytes();
  uint64_t all_counted = 0;
  for (size_t each : counted) all_counted += each;
  ASSERT_GT(before, 0u) << "resident memory cannot be read";
  EXPECT_LT(holding, before + all_counted + all_counted / 10)
      << "before " << (before >> 20) << " MB, holding " << (holding >> 20) << " MB for "
      << (all_counted >> 20) << " MB counted";
  held.clear();
  const uint64_t after = bombs::ResidentBytes();
  EXPECT_LT(after, before + kAllowedGrowth)
      << "before " << (before >> 20) << " MB, after " << (after >> 20) << " MB";
}

TEST(FreedMemoryTest, AWaveOfConnectionsGivesItsMemoryBackOnceItEnds) {
  constexpr int kConnections = 6'250;  // on each thread, 100 MB in all
  constexpr size_t kConnectionBytes = 2'048;
  ConnectionWave wave;
  const uint64_t before = bombs::ResidentBytes();
  // Each connection's blocks, every 64th of them outliving the wave (what the service keeps
  // besides), so that the freed ones lie between blocks in use.
  std::vector<std::vector<std::unique_ptr<char[]>>> kept(kThreads);
  std::barrier all_open(kThreads);
  OnWorkers([&](int thread) {
    std::vector<std::unique_ptr<char[]>> blocks;
    for (int i = 0; i < kConnections; ++i) {
      wave.Joined();
      blocks.push_back(std::make_unique<char[]>(kConnectionBytes));
      std::memset(blocks.back().get(), 'c', kConnectionBytes);
    }
    all_open.arrive_and_wait();
    for (int i = 0; i < kConnections; ++i) {
      if (i % 64 == 0) {
        kept[thread].push_back(std::move(blocks[i]));
        continue;
      }
      blocks[i].reset();
      wave.Left();
    }
  });
  const uint64_t after = bombs::ResidentBytes();
  EXPECT_LT(after, before + kThreads * kConnections * kConnectionBytes / 4)
      << "before " << (before >> 20) << " MB, after " << (after >> 20) << " MB of a wave of "
      << (kThreads * kConnections * kConnectionBytes >> 20) << " MB";
}

}  // namespace
