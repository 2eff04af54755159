#include "manager/core/service/gathered_bytes.h"

#include <algorithm>

size_t GatheredCapacity(size_t size, size_t needed) {
  if (needed <= kExactlyGatheredBytes) return needed;
  return std::max(needed, size + size / 4);
}

namespace {

bool Allocated(const std::string& gathered) {
  return gathered.capacity() > std::string().capacity();
}

}  // namespace

bool AppendCounted(std::string& gathered, const char* bytes, size_t count,
                   GatheringBudget::Share& share) {
  const size_t needed = gathered.size() + count;
  if (needed <= gathered.capacity()) {
    // The block's capacity was counted as it grew; bytes in the string's own small buffer are
    // counted as they come.
    if (!Allocated(gathered) && !share.Take(count)) return false;
    gathered.append(bytes, count);
    return true;
  }
  const size_t capacity = GatheredCapacity(gathered.size(), needed);
  const size_t counted = Allocated(gathered) ? gathered.capacity() : gathered.size();
  if (!share.Take(capacity - counted)) return false;
  // A new string is given exactly the capacity it reserves (past its own small buffer), where
  // one that grows would take at least twice what it had.
  std::string grown;
  grown.reserve(capacity);
  grown.append(gathered);
  grown.append(bytes, count);
  gathered.swap(grown);
  return true;
}
