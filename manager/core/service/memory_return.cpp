#include "manager/core/service/memory_return.h"

#include <malloc.h>
#include <unistd.h>

#include <algorithm>

#include "framework/types/sanitized_heap.h"
#include "manager/core/service/reserved_pages.h"

// Where a sanitizer owns the heap, the C library's allocator holds nothing to give back, and it
// is not even set up: its first trim or tuning call would set it up on the calling thread,
// unguarded, and two such first calls at once (a wave of connections leaving together) break
// its count of the threads using its main arena, which aborts the process when they end. So
// these calls are left out there.

int ArenasWithin(uint64_t address_limit, uint64_t cores) {
  const uint64_t arenas = address_limit / kReservedAddressShare / kArenaAddressBytes;
  if (arenas >= kArenasPerCore * cores) return 0;
  return static_cast<int>(std::max<uint64_t>(arenas, 1));
}

void TuneAllocator() {
  if constexpr (kSanitizerOwnsHeap) return;
  static std::once_flag fixed;
  std::call_once(fixed, [] {
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(kLargeRequestBytes));
    const auto cores = static_cast<uint64_t>(std::max(1L, sysconf(_SC_NPROCESSORS_ONLN)));
    if (const int arenas = ArenasWithin(AddressSpaceLimit(), cores); arenas > 0) {
      mallopt(M_ARENA_MAX, arenas);
    }
  });
}

void ReturnFreedMemory() {
  if constexpr (!kSanitizerOwnsHeap) malloc_trim(0);
}

void ReturnMemoryAfterRequest(size_t request_bytes) {
  if (request_bytes >= kLargeRequestBytes) ReturnFreedMemory();
}

void ConnectionWave::Joined() {
  std::lock_guard<std::mutex> guard(lock_);
  ++count_;
  if (count_ > peak_) peak_ = count_;
}

void ConnectionWave::Left() {
  {
    std::lock_guard<std::mutex> guard(lock_);
    if (count_ > 0) --count_;
    if (count_ > peak_ / 2 || peak_ - count_ < kWaveConnections) return;
    peak_ = count_;
  }
  ReturnFreedMemory();
}
