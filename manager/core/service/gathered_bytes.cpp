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

size_t ReservedLength() { return WholePages(kReservedGatheredBytes); }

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
  mapped_ = std::exchange(other.mapped_, nullptr);
  mapped_size_ = std::exchange(other.mapped_size_, 0);
  mapped_capacity_ = std::exchange(other.mapped_capacity_, 0);
  reserved_ = std::exchange(other.reserved_, 0);
  return *this;
}

GatheredBytes::~GatheredBytes() { LetGo(); }

void GatheredBytes::LetGo() {
  if (mapped_ != nullptr) {
    if (reserved_ == ReservedLength()) {
      GiveBackReservedPages(mapped_, reserved_, mapped_capacity_);
    } else {
      munmap(mapped_, reserved_);
    }
  }
  mapped_ = nullptr;
  reserved_ = 0;
  mapped_size_ = 0;
  mapped_capacity_ = 0;
}

bool GatheredBytes::InOwnBuffer() const { return mapped_ == nullptr && !Allocated(text_); }

size_t GatheredBytes::Counted() const {
  if (mapped_ != nullptr) return mapped_capacity_;
  return InOwnBuffer() ? text_.size() : text_.capacity();
}

size_t GatheredBytes::BlockFor(size_t needed) const { return GatheredCapacity(size(), needed); }

size_t GatheredBytes::Growth(size_t count) const {
  const size_t needed = size() + count;
  if (mapped_ != nullptr ? needed <= mapped_capacity_ : needed <= text_.capacity()) {
    // The block's capacity was counted as it grew; bytes in the string's own small buffer are
    // counted as they come.
    return InOwnBuffer() ? count : 0;
  }
  return BlockFor(needed) - Counted();
}

void GatheredBytes::Reserve(size_t needed) {
  const size_t capacity = BlockFor(needed);
  if (mapped_ != nullptr) {
    if (capacity > reserved_) {
      void* grown = mremap(mapped_, reserved_, capacity, MREMAP_MAYMOVE);
      if (grown == MAP_FAILED) throw std::bad_alloc();
      mapped_ = static_cast<char*>(grown);
      reserved_ = capacity;
    }
    mapped_capacity_ = capacity;
    return;
  }
  if (capacity < kMappedGatheredBytes) {
    // A new string is given exactly the capacity it reserves (past its own small buffer), where
    // one that grows would take at least twice what it had.
    std::string grown;
    grown.reserve(capacity);
    grown.append(text_);
    text_.swap(grown);
    return;
  }
  // The addresses of the largest request are reserved at once, so that the block grows by the
  // pages its bytes touch, with no call to the system; where none can be reserved, only what is
  // needed is mapped, and grown by remapping.
  void* block = capacity <= ReservedLength() ? TakeReservedPages(ReservedLength()) : nullptr;
  reserved_ = ReservedLength();
  if (block == nullptr) {
    block = mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    reserved_ = capacity;
  }
  if (block == MAP_FAILED) throw std::bad_alloc();
  mapped_ = static_cast<char*>(block);
  mapped_capacity_ = capacity;
  mapped_size_ = text_.size();
  std::memcpy(mapped_, text_.data(), text_.size());
  std::string().swap(text_);
}

void GatheredBytes::Append(const char* bytes, size_t count) {
  const size_t needed = size() + count;
  if (mapped_ != nullptr ? needed > mapped_capacity_ : needed > text_.capacity()) {
    Reserve(needed);
  }
  if (mapped_ == nullptr) {
    text_.append(bytes, count);
    return;
  }
  std::memcpy(mapped_ + mapped_size_, bytes, count);
  mapped_size_ += count;
}

std::string GatheredBytes::Take() {
  std::string taken;
  if (mapped_ != nullptr) {
    taken.assign(mapped_, mapped_size_);
    LetGo();
  } else {
    taken.swap(text_);
  }
  return taken;
}

void GatheredBytes::KeepOnly(std::string_view rest) {
  GatheredBytes kept;
  kept.Append(rest.data(), rest.size());
  *this = std::move(kept);
}
