/*
 * Stores appended bytes in a linked list of chunks and joins them on reading. Appending fills the
 * tail chunk and links a new one the moment it is full. The byte count of the tail and the number
 * of extra chunks are enough to work out the total length, so chunks carry no size of their own.
 */
#include "framework/types/chunk_chain.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

namespace qv::detail {

ChunkChain::ChunkChain(int firstSize, int stepSize) { Init(firstSize, stepSize); }

ChunkChain::~ChunkChain() { Release(); }

ChunkChain::ChunkChain(const ChunkChain& other) {
  Init(other.firstSize_, other.stepSize_);
  std::string bytes(other.Length(), '\0');
  other.CopyTo(bytes.data());
  Append(bytes.data(), bytes.size());
}

ChunkChain& ChunkChain::operator=(const ChunkChain& other) {
  if (this != &other) {
    // The copy is complete before anything changes, so a failed allocation leaves this chain as it
    // was. The old chunks go with the temporary.
    ChunkChain copy(other);
    SwapWith(copy);
  }
  return *this;
}

void ChunkChain::SwapWith(ChunkChain& other) noexcept {
  std::swap(head_, other.head_);
  std::swap(tail_, other.tail_);
  std::swap(write_, other.write_);
  std::swap(count_, other.count_);
  std::swap(firstSize_, other.firstSize_);
  std::swap(stepSize_, other.stepSize_);
  std::swap(extraChunks_, other.extraChunks_);
  std::swap(capacity_, other.capacity_);
}

void ChunkChain::Init(int firstSize, int stepSize) {
  Release();
  firstSize = std::max(firstSize, 1);
  stepSize = std::max(stepSize, 1);
  auto bytes = std::make_unique<char[]>(static_cast<size_t>(firstSize));
  head_ = new Node{nullptr, bytes.release()};
  tail_ = head_;
  write_ = head_->bytes;
  count_ = 0;
  firstSize_ = firstSize;
  stepSize_ = stepSize;
  extraChunks_ = 0;
  capacity_ = firstSize;
}

void ChunkChain::Release() {
  for (Node* node = head_; node != nullptr;) {
    Node* next = node->next;
    delete[] node->bytes;
    delete node;
    node = next;
  }
  // The null head makes a second call harmless. The two sizes are kept, which lets Clear work
  // after this.
  head_ = tail_ = nullptr;
  write_ = nullptr;
  count_ = 0;
  extraChunks_ = 0;
  capacity_ = 0;
}

void ChunkChain::Clear() {
  // The new chain is made before the old one is given up; if that throws, the contents remain.
  ChunkChain fresh(firstSize_, stepSize_);
  SwapWith(fresh);
}

void ChunkChain::Grow() {
  auto bytes = std::make_unique<char[]>(static_cast<size_t>(stepSize_));
  Node* node = new Node{nullptr, bytes.get()};
  // Ownership is given up only once the node exists, so the bytes are freed if allocating the node
  // throws. Linking comes after both allocations.
  bytes.release();
  tail_->next = node;
  tail_ = node;
  count_ = 0;
  capacity_ = stepSize_;
  write_ = node->bytes;
  ++extraChunks_;
}

void ChunkChain::Append(char ch) {
  if (count_ == capacity_) Grow();  // a growth that failed earlier
  *write_++ = ch;
  ++count_;
  // The byte is already stored and counted if this throws, so repeating the append would store it
  // twice.
  if (count_ == capacity_) Grow();
}

void ChunkChain::Append(const char* data, size_t size) {
  while (size > 0) {
    if (count_ == capacity_) Grow();
    const size_t take = std::min(size, static_cast<size_t>(capacity_ - count_));
    std::memcpy(write_, data, take);
    write_ += take;
    count_ += static_cast<int>(take);
    data += take;
    size -= take;
    if (count_ == capacity_) Grow();
  }
}

size_t ChunkChain::Length() const {
  if (extraChunks_ == 0) return static_cast<size_t>(count_);
  // Every chunk before the tail is full. With sizes 4 and 3, nine bytes fill 4 + 3 and leave 2 in
  // the tail: 4 + (2 - 1) * 3 + 2 = 9.
  return static_cast<size_t>(firstSize_) +
         static_cast<size_t>(extraChunks_ - 1) * static_cast<size_t>(stepSize_) +
         static_cast<size_t>(count_);
}

void ChunkChain::CopyTo(char* dest) const {
  for (const Node* node = head_; node != nullptr; node = node->next) {
    // The tail is tested first because a single chunk is head and tail at once, and only count_ of
    // its bytes are set. No terminating zero is added, so dest needs Length() bytes.
    const size_t n = node == tail_   ? static_cast<size_t>(count_)
                     : node == head_ ? static_cast<size_t>(firstSize_)
                                     : static_cast<size_t>(stepSize_);
    std::memcpy(dest, node->bytes, n);
    dest += n;
  }
}

}  // namespace qv::detail
