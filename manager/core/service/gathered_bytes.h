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
//
// Where no range can be had (the reserved ranges' share of the address space is taken, or the
// system maps none), the bytes go where they can: a mapping of their own size, grown by
// remapping; failing that, the allocator's block; failing that too, they are not taken and the
// gathering says so (AppendCounted, Append false), so that its request is refused (SDKM290) as
// one the budget had no room for, never ended for the address space it could not have.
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

  // Where the block lives.
  enum class Home {
    kString,      // the string: its own small buffer, or the allocator's block
    kKeptRange,   // a range reserved for the largest request (reserved_pages.h)
    kOwnMapping,  // a mapping of its own size, grown by remapping
  };

  Home home() const { return home_; }
  const char* data() const { return home_ == Home::kString ? text_.data() : pages_; }
  size_t size() const { return home_ == Home::kString ? text_.size() : pages_size_; }
  bool empty() const { return size() == 0; }
  std::string_view view() const { return {data(), size()}; }
  // What the budget counts for the bytes held: the block's capacity, or the bytes themselves
  // while they fit in the string's own small buffer.
  size_t Counted() const;

  // Appends `count` bytes; when the block must grow, `share` takes the growth first. When it
  // refuses, or no block can hold them (its growth then given back), nothing is appended and
  // false returned.
  bool AppendCounted(const char* bytes, size_t count, GatheringBudget::Share& share) {
    const size_t growth = Growth(count);
    if (growth > 0 && !share.Take(growth)) return false;
    if (Append(bytes, count)) return true;
    share.Give(growth);
    return false;
  }
  // What the budget must take for `count` more bytes: the block's growth, or the bytes
  // themselves while they fit in the string's own small buffer.
  size_t Growth(size_t count) const;
  // Appends bytes that no share counts (a request served at once); false, appending nothing,
  // when no block can hold them.
  [[nodiscard]] bool Append(const char* bytes, size_t count);
  // The bytes as a string; the gathering is empty afterwards and its block let go. Held in
  // pages, they are copied into the allocator's block, which may throw std::bad_alloc.
  std::string Take();
  // Holds only `rest`, the last bytes held (a next request sent with this one), in a block of
  // its size; the block held before is let go. Where no block can be had, they are moved to the
  // front of the block held.
  void KeepOnly(std::string_view rest);

 private:
  // The capacity of the block that holds `needed` bytes when it must grow.
  size_t BlockFor(size_t needed) const;
  // The bytes the block can hold without growing.
  size_t Capacity() const { return home_ == Home::kString ? text_.capacity() : pages_capacity_; }
  // Makes room for `needed` bytes in a block of BlockFor(needed); false, the block unchanged,
  // when none can be had.
  bool Reserve(size_t needed);
  // Grows the block in pages to `capacity`, remapped where its mapping is too short.
  bool GrowPages(size_t capacity);
  // Moves the bytes from the string to pages of `capacity`, or to the allocator's block where no
  // pages can be mapped.
  bool MoveToPages(size_t capacity);
  // Makes the string's block exactly `capacity` (past its own small buffer).
  bool GrowString(size_t capacity);
  // Lets the block go: a kept range given back for the next request, its own mapping unmapped,
  // the string's block freed.
  void LetGo();
  bool InOwnBuffer() const;

  Home home_ = Home::kString;
  std::string text_;           // the bytes while they live in the string
  char* pages_ = nullptr;      // the pages, when they live in a range or a mapping
  size_t pages_size_ = 0;      // bytes held there
  size_t pages_capacity_ = 0;  // the pages counted
  size_t pages_length_ = 0;    // the range's or mapping's length
};
