#include "manager/core/service/reserved_pages.h"

#include <sys/mman.h>
#include <sys/resource.h>

#include <algorithm>
#include <fstream>
#include <mutex>
#include <utility>
#include <vector>

namespace {

struct ReservedRanges {
  std::mutex lock;
  // Under lock: the ranges kept for the next requests, and the bytes of all mapped, held or kept.
  std::vector<std::pair<void*, size_t>> kept;
  uint64_t mapped = 0;
  size_t held = 0;  // ranges taken and not yet given back
};

ReservedRanges& Ranges() {
  // Never destroyed: a connection may let go of its request while the process ends.
  static ReservedRanges* const ranges = new ReservedRanges;
  return *ranges;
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

// Takes a kept range of `length` under the lock; nullptr when none is kept.
void* TakeKeptLocked(ReservedRanges& ranges, size_t length) {
  for (auto range = ranges.kept.rbegin(); range != ranges.kept.rend(); ++range) {
    if (range->second != length) continue;
    void* pages = range->first;
    ranges.kept.erase(std::next(range).base());
    return pages;
  }
  return nullptr;
}

}  // namespace

uint64_t AddressSpaceLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return UINT64_MAX;
  return limit.rlim_cur;
}

uint64_t ReservedAddressAllowance(uint64_t address_limit, size_t length) {
  const uint64_t most = uint64_t{kMostReservedRanges} * length;
  if (address_limit == UINT64_MAX) return most;
  return std::min(most, address_limit / kReservedAddressShare);
}

void* TakeReservedPages(size_t length) {
  if (!ReservingAllowed()) return nullptr;
  ReservedRanges& ranges = Ranges();
  {
    std::lock_guard<std::mutex> guard(ranges.lock);
    if (void* pages = TakeKeptLocked(ranges, length)) {
      ++ranges.held;
      return pages;
    }
    if (ranges.mapped + length > ReservedAddressAllowance(AddressSpaceLimit(), length))
      return nullptr;
    // Counted before it is mapped, outside the lock, so that threads mapping at once stay within
    // the allowance together.
    ranges.mapped += length;
    ++ranges.held;
  }
  void* pages = mmap(nullptr, length, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (pages != MAP_FAILED) return pages;
  std::lock_guard<std::mutex> guard(ranges.lock);
  ranges.mapped -= length;
  --ranges.held;
  return nullptr;
}

void GiveBackReservedPages(void* pages, size_t length, size_t touched) {
  if (touched > 0) madvise(pages, touched, MADV_DONTNEED);
  ReservedRanges& ranges = Ranges();
  std::vector<std::pair<void*, size_t>> unmapped;
  {
    std::lock_guard<std::mutex> guard(ranges.lock);
    --ranges.held;
    ranges.kept.emplace_back(pages, length);
    // Kept no more than are held, and the few: as a wave's requests are let go, each one that
    // comes back unmaps itself and one more, so that none is left over once the wave has ended.
    const size_t most_kept = std::max(ranges.held, kFewestKeptRanges);
    for (int extra = 0; extra < 2 && ranges.kept.size() > most_kept; ++extra) {
      unmapped.push_back(ranges.kept.back());
      ranges.kept.pop_back();
      ranges.mapped -= unmapped.back().second;
    }
  }
  // Outside the lock: an unmapping waits for the other threads' page faults.
  for (const auto& [range, range_length] : unmapped) munmap(range, range_length);
}

void ForgetReservedPages(size_t length) {
  ReservedRanges& ranges = Ranges();
  std::lock_guard<std::mutex> guard(ranges.lock);
  ranges.mapped -= length;
  --ranges.held;
}

uint64_t ReservedAddressBytes() {
  ReservedRanges& ranges = Ranges();
  std::lock_guard<std::mutex> guard(ranges.lock);
  return ranges.mapped;
}
