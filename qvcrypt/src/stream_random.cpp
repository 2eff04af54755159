#include "stream_random.h"

#include <pthread.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <string>

#include "ciphers.h"

namespace qvcrypt {
namespace {

constexpr size_t kBlockSize = 1024;

// Raised in the child of every fork (its only thread runs the handler before fork returns).
std::atomic<uint64_t> g_forks{0};

void CountFork() { g_forks.fetch_add(1, std::memory_order_relaxed); }

// Whether forks are counted; without that, every call goes to the generator. glibc removes the
// handler when the library is unloaded.
bool ForksCounted() {
  static const bool counted = ::pthread_atfork(nullptr, nullptr, &CountFork) == 0;
  return counted;
}

// Trivially destructible, so that the thread-local storage needs no destructor.
struct Block {
  unsigned char bytes[kBlockSize];
  size_t used = kBlockSize;
  uint64_t forks = 0;
};

thread_local Block t_block;

}  // namespace

void FillStreamRandom(std::span<char> out) {
  if (out.size() > kBlockSize || !ForksCounted()) {
    const std::string fresh = RandomBytes(out.size());
    std::memcpy(out.data(), fresh.data(), out.size());
    return;
  }
  Block& block = t_block;
  const uint64_t forks = g_forks.load(std::memory_order_relaxed);
  if (block.forks != forks || kBlockSize - block.used < out.size()) {
    const std::string fresh = RandomBytes(kBlockSize);
    std::memcpy(block.bytes, fresh.data(), kBlockSize);
    block.used = 0;
    block.forks = forks;
  }
  std::memcpy(out.data(), block.bytes + block.used, out.size());
  block.used += out.size();
}

}  // namespace qvcrypt
