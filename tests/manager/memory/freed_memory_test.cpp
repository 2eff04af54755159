// The services' policy for freed memory, with the C library's allocator (no sanitizer): blocks
// of large requests are mapped apart and the arenas trimmed after a large request, and trimmed
// again once a wave of connections has ended, so that neither eight 10 MB bodies at once on
// worker threads nor a wave of thousands of connections leaves its memory resident; and many
// threads share sixteen arenas, whose free memory each of them reuses.
#include <gtest/gtest.h>
#include <malloc.h>

#include <barrier>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bombs/peak_memory.h"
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

// The allocator's arenas, as it reports them.
int Arenas() {
  char* report = nullptr;
  size_t length = 0;
  FILE* out = open_memstream(&report, &length);
  if (out == nullptr) return -1;
  malloc_info(0, out);
  std::fclose(out);
  int arenas = 0;
  for (const char* at = report; (at = std::strstr(at, "<heap nr=")) != nullptr; ++at) ++arenas;
  std::free(report);
  return arenas;
}

// Threads that allocate at once share kAllocatorArenas arenas: more than eight, with which the
// threads of eight users' requests waited on each other for memory, and no more, so that the free
// memory of partial requests growing on many workers is reused across them.
TEST(FreedMemoryTest, ManyThreadsAllocatingAtOnceShareSixteenArenas) {
  constexpr int kManyThreads = 32;
  TuneAllocator();
  std::barrier all_allocated(kManyThreads);
  std::vector<std::thread> threads;
  for (int i = 0; i < kManyThreads; ++i) {
    threads.emplace_back([&all_allocated] {
      std::string partial_request(64 * 1024, 'p');
      all_allocated.arrive_and_wait();
    });
  }
  for (std::thread& thread : threads) thread.join();
  const int arenas = Arenas();
  EXPECT_GT(arenas, 8) << "the allocator's report cannot be read, or its arenas are capped at 8";
  EXPECT_LE(arenas, kAllocatorArenas);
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
