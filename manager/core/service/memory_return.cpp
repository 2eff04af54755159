#include "manager/core/service/memory_return.h"

#include <malloc.h>

#include "framework/types/sanitized_heap.h"

// Where a sanitizer owns the heap, the C library's allocator holds nothing to give back, and it
// is not even set up: its first trim or tuning call would set it up on the calling thread,
// unguarded, and two such first calls at once (a wave of connections leaving together) break
// its count of the threads using its main arena, which aborts the process when they end. So
// these calls are left out there.

void TuneAllocator() {
  if constexpr (kSanitizerOwnsHeap) return;
  static std::once_flag fixed;
  std::call_once(fixed, [] { mallopt(M_MMAP_THRESHOLD, static_cast<int>(kLargeRequestBytes)); });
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
