#include "manager/core/service/gathered_bytes.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "manager/core/service/reserved_pages.h"

size_t GatheredCapacity(size_t size, size_t needed) {
  if (needed <= kExactlyGatheredBytes) return needed;
  return std::max(needed, size + size / 4);
}

namespace {

size_t WholePages(size_t bytes) {
  static const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  return (bytes + page - 1) / page * page;
}

size_t RangeLength() { return WholePages(kReservedGatheredBytes); }

bool Allocated(const std::string& text) { return text.capacity() > std::string().capacity(); }

}  // namespace

GatheredBytes::GatheredBytes(GatheredBytes&& other) noexcept { *this = std::move(other); }

GatheredBytes& GatheredBytes::operator=(GatheredBytes&& other) noexcept {
  if (this == &other) return *this;
  LetGo();
  // Swapped rather than assigned: a string assigned one that fits in its own small buffer keeps
  // the block it had.
  std::string taken(std::move(other.text_));
  std::string().swap(other.text_);
  text_.swap(taken);
  home_ = std::exchange(other.home_, Home::kString);
  pages_ = std::exchange(other.pages_, nullptr);
  pages_size_ = std::exchange(other.pages_size_, 0);
  pages_capacity_ = std::exchange(other.pages_capacity_, 0);
  pages_length_ = std::exchange(other.pages_length_, 0);
  return *this;
}

GatheredBytes::~GatheredBytes() { LetGo(); }

void GatheredBytes::LetGo() {
  switch (home_) {
    case Home::kString:
      std::string().swap(text_);
      break;
    case Home::kKeptRange:
      GiveBackReservedPages(pages_, pages_length_, pages_capacity_);
      break;
    case Home::kOwnMapping:
      munmap(pages_, pages_length_);
      break;
  }
  home_ = Home::kString;
  pages_ = nullptr;
  pages_length_ = 0;
  pages_size_ = 0;
  pages_capacity_ = 0;
}

bool GatheredBytes::InOwnBuffer() const { return home_ == Home::kString && !Allocated(text_); }

size_t GatheredBytes::Counted() const { return InOwnBuffer() ? text_.size() : Capacity(); }

size_t GatheredBytes::BlockFor(size_t needed) const {
  const size_t capacity = GatheredCapacity(size(), needed);
  // A request in a range grows to at most the range, which holds the largest request: a quarter
  // more past it would only remap it.
  if (home_ == Home::kKeptRange && needed <= pages_length_) {
    return std::min(capacity, pages_length_);
  }
  return capacity;
}

size_t GatheredBytes::Growth(size_t count) const {
  const size_t needed = size() + count;
  if (needed <= Capacity()) {
    // The block's capacity was counted as it grew; bytes in the string's own small buffer are
    // counted as they come.
    return InOwnBuffer() ? count : 0;
  }
  return BlockFor(needed) - Counted();
}

bool GatheredBytes::Reserve(size_t needed) {
  const size_t capacity = BlockFor(needed);
  if (home_ != Home::kString) return GrowPages(capacity);
  if (capacity < kMappedGatheredBytes) return GrowString(capacity);
  return MoveToPages(capacity);
}

bool GatheredBytes::GrowString(size_t capacity) {
  try {
    // A new string is given exactly the capacity it reserves (past its own small buffer), where
    // one that grows would take at least twice what it had.
    std::string grown;
    grown.reserve(capacity);
    grown.append(text_);
    text_.swap(grown);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool GatheredBytes::GrowPages(size_t capacity) {
  if (capacity > pages_length_) {
    const size_t length = WholePages(capacity);
    void* grown = mremap(pages_, pages_length_, length, MREMAP_MAYMOVE);
    if (grown == MAP_FAILED) return false;
    // A range remapped is a range no longer: it is unmapped when let go.
    if (home_ == Home::kKeptRange) ForgetReservedPages(pages_length_);
    home_ = Home::kOwnMapping;
    pages_ = static_cast<char*>(grown);
    pages_length_ = length;
  }
  pages_capacity_ = capacity;
  return true;
}

bool GatheredBytes::MoveToPages(size_t capacity) {
  // The addresses of the largest request are reserved at once, so that the block grows by the
  // pages its bytes touch, with no call to the system; where none can be had, only what is
  // needed is mapped, and grown by remapping; where nothing can be mapped, the allocator's block
  // holds the bytes.
  Home home = Home::kKeptRange;
  size_t length = RangeLength();
  void* block = capacity <= length ? TakeReservedPages(length) : nullptr;
  if (block == nullptr) {
    home = Home::kOwnMapping;
    length = WholePages(capacity);
    block = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) return GrowString(capacity);
  }
  home_ = home;
  pages_ = static_cast<char*>(block);
  pages_length_ = length;
  pages_capacity_ = capacity;
  pages_size_ = text_.size();
  std::memcpy(pages_, text_.data(), text_.size());
  std::string().swap(text_);
  return true;
}

bool GatheredBytes::Append(const char* bytes, size_t count) {
  const size_t needed = size() + count;
  if (needed > Capacity() && !Reserve(needed)) return false;
  if (home_ == Home::kString) {
    text_.append(bytes, count);
    return true;
  }
  std::memcpy(pages_ + pages_size_, bytes, count);
  pages_size_ += count;
  return true;
}

std::string GatheredBytes::Take() {
  std::string taken;
  if (home_ == Home::kString) {
    taken.swap(text_);
  } else {
    taken.assign(pages_, pages_size_);
  }
  LetGo();
  return taken;
}

void GatheredBytes::KeepOnly(std::string_view rest) {
  GatheredBytes kept;
  if (kept.Append(rest.data(), rest.size())) {
    *this = std::move(kept);
    return;
  }
  // The rest is the last bytes held: moved to the front of the block, which stays.
  char* front = home_ == Home::kString ? text_.data() : pages_;
  std::memmove(front, rest.data(), rest.size());
  if (home_ == Home::kString) {
    text_.resize(rest.size());
  } else {
    pages_size_ = rest.size();
  }
}
