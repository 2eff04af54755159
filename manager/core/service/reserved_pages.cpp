#include "manager/core/service/reserved_pages.h"

#include <sys/mman.h>

#include <fstream>
#include <mutex>
#include <utility>
#include <vector>

namespace {

// The most ranges kept: address space only, as many as the gathering budget's partial requests
// of a few hundred kilobytes at once.
constexpr size_t kKeptRanges = 4096;

struct KeptRanges {
  std::mutex lock;
  std::vector<std::pair<void*, size_t>> ranges;  // under lock
};

KeptRanges& Kept() {
  // Never destroyed: a connection may let go of its request while the process ends.
  static KeptRanges* const kept = new KeptRanges;
  return *kept;
}

// Whether ranges may be reserved without the system counting them as memory in use: not where
// it counts every mapping in full (vm.overcommit_memory 2), where kept ranges would take the
// memory that the process's other allocations are allowed.
bool ReservingAllowed() {
  static const bool allowed = [] {
    std::ifstream policy("/proc/sys/vm/overcommit_memory");
    int mode = 0;
    return !(policy >> mode) || mode != 2;
  }();
  return allowed;
}

}  // namespace

void* TakeReservedPages(size_t length) {
  if (!ReservingAllowed()) return nullptr;
  KeptRanges& kept = Kept();
  {
    std::lock_guard<std::mutex> guard(kept.lock);
    for (auto range = kept.ranges.rbegin(); range != kept.ranges.rend(); ++range) {
      if (range->second != length) continue;
      void* pages = range->first;
      kept.ranges.erase(std::next(range).base());
      return pages;
    }
  }
  void* pages = mmap(nullptr, length, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  return pages == MAP_FAILED ? nullptr : pages;
}

void GiveBackReservedPages(void* pages, size_t length, size_t touched) {
  if (touched > 0) madvise(pages, touched, MADV_DONTNEED);
  KeptRanges& kept = Kept();
  {
    std::lock_guard<std::mutex> guard(kept.lock);
    if (kept.ranges.size() < kKeptRanges) {
      kept.ranges.emplace_back(pages, length);
      return;
    }
  }
  munmap(pages, length);
}
