// GatheredBytes: the bytes of a request gathered while it arrives, held in a block whose capacity
// the connection's share of the gathering budget counts: what the connection holds, not only what
// came. A string left to grow by itself doubles, so that the bytes a budget counted could hold
// twice as much memory (a 24 KB request in a 32 KB block, one a little over 64 KB in a 128 KB
// block); here the block grows to exactly what its bytes need up to kExactlyGatheredBytes (most
// requests, and the partial requests that many clients may hold, so that what fits the budget
// byte for byte still fits it), and by a quarter at a time beyond.
//
// Small requests are kept in a string, so that one served whole is handed on without a copy. From
// kMappedGatheredBytes on the bytes move to a range of addresses reserved for the largest request
// (reserved_pages.h), where they grow page by page with no copy and no call to the system, and
// whose pages go back to the system as soon as the request lets go of them. In the allocator's
// arenas, requests growing side by side on many threads left their outgrown blocks free among the
// others' live ones, memory that only a trim could give back: under a wave of partial requests of
// hundreds of kilobytes the service held more than twice what its budget counted, and the more
// arenas the threads had, the more. Mapped apart, what is resident is what the budget counts, and
// at most the rest of the last page (as an allocator's block has its own few bytes besides).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "manager/core/service/gathering_budget.h"
#include "manager/core/service/service_limits.h"

// Up to this many bytes a gathered request's capacity is what its bytes need.
inline constexpr size_t kExactlyGatheredBytes = 1 << 20;

// From this capacity on the bytes are held in pages of their own (a partial request of 24 KB, as
// ten thousand clients may hold, stays in the allocator's block of its exact size).
inline constexpr size_t kMappedGatheredBytes = 64 * 1024;

// The addresses reserved for a mapped request: the largest request and its header.
inline constexpr size_t kReservedGatheredBytes = kLargestRequestBytes + (1 << 20);

// The capacity that a gathered block of `size` bytes grows to when it is to hold `needed`.
size_t GatheredCapacity(size_t size, size_t needed);

// Threads: one at a time (the connection's).
class GatheredBytes {
 public:
  GatheredBytes() = default;
  GatheredBytes(GatheredBytes&& other) noexcept;
  GatheredBytes& operator=(GatheredBytes&& other) noexcept;
  GatheredBytes(const GatheredBytes&) = delete;
  GatheredBytes& operator=(const GatheredBytes&) = delete;
  ~GatheredBytes();

  const char* data() const { return mapped_ != nullptr ? mapped_ : text_.data(); }
  size_t size() const { return mapped_ != nullptr ? mapped_size_ : text_.size(); }
  bool empty() const { return size() == 0; }
  std::string_view view() const { return {data(), size()}; }
  // What the budget counts for the bytes held: the block's capacity, or the bytes themselves
  // while they fit in the string's own small buffer.
  size_t Counted() const;

  // Appends `count` bytes; when the block must grow, `share` takes the growth first, and when it
  // refuses, nothing is appended and false returned.
  bool AppendCounted(const char* bytes, size_t count, GatheringBudget::Share& share) {
    const size_t growth = Growth(count);
    if (growth > 0 && !share.Take(growth)) return false;
    Append(bytes, count);
    return true;
  }
  // What the budget must take for `count` more bytes: the block's growth, or the bytes
  // themselves while they fit in the string's own small buffer.
  size_t Growth(size_t count) const;
  // Appends bytes that no share counts (a request served at once).
  void Append(const char* bytes, size_t count);
  // The bytes as a string; the gathering is empty afterwards and its block let go.
  std::string Take();
  // Holds only `rest` (a next request sent with this one) in a block of its size; the block
  // held before is let go.
  void KeepOnly(std::string_view rest);

 private:
  // The capacity of the block that holds `needed` bytes when it must grow.
  size_t BlockFor(size_t needed) const;
  // Makes room for `needed` bytes in a block of BlockFor(needed).
  void Reserve(size_t needed);
  // Gives the mapped block back (its range kept for the next request, reserved_pages.h).
  void LetGo();
  bool InOwnBuffer() const;

  std::string text_;            // while no mapping holds the bytes
  char* mapped_ = nullptr;      // the mapped pages, when the bytes outgrew the string
  size_t mapped_size_ = 0;      // bytes held there
  size_t mapped_capacity_ = 0;  // the pages counted
  size_t reserved_ = 0;         // the mapping's length
};
