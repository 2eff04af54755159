#include "manager/core/service/memory_return.h"

#include <malloc.h>

void KeepLargeBlocksApart() {
  static std::once_flag fixed;
  std::call_once(fixed, [] { mallopt(M_MMAP_THRESHOLD, static_cast<int>(kLargeRequestBytes)); });
}

void ReturnMemoryAfterRequest(size_t request_bytes) {
  if (request_bytes >= kLargeRequestBytes) malloc_trim(0);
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
  malloc_trim(0);
}
