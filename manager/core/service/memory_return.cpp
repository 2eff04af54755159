#include "manager/core/service/memory_return.h"

#include <malloc.h>

#include <mutex>

void KeepLargeBlocksApart() {
  static std::once_flag fixed;
  std::call_once(fixed, [] { mallopt(M_MMAP_THRESHOLD, static_cast<int>(kLargeRequestBytes)); });
}

void ReturnMemoryAfterRequest(size_t request_bytes) {
  if (request_bytes >= kLargeRequestBytes) malloc_trim(0);
}
