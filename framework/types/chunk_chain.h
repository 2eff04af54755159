// The chunk chain behind the framework's two text buffers (QVStringBuffer, TStringBuffer): an
// append-only byte store made of fixed-size chunks. The first chunk holds firstSize bytes, every
// further one stepSize bytes; the chunk being written always has room for one more byte, because
// a chunk that becomes full gets its successor at once. Bytes once stored are never moved, so
// building a long text is linear in its length and the text is copied once, when it is read.
// Chunks are not cleared when allocated: only bytes appended are ever read.
//
// Ownership: the chain owns every node and byte array. Copying copies the bytes (a deep copy with
// the same sizes); no two chains ever share a chunk. Threads: one thread at a time, no lock.
#pragma once

#include <cstddef>

namespace qv::detail {

class ChunkChain {
 public:
  // Sizes below 1 are taken as 1 (a chunk of no bytes could never hold the next byte).
  ChunkChain(int firstSize, int stepSize);
  ~ChunkChain();
  ChunkChain(const ChunkChain& other);
  ChunkChain& operator=(const ChunkChain& other);

  // Starts a new, empty chain of one first chunk (any earlier chain is released first).
  void Init(int firstSize, int stepSize);
  // Frees every chunk; the chain must be Init-ed again before the next append.
  void Release();
  // Release, then Init with the sizes kept from construction.
  void Clear();

  void Append(char ch);
  void Append(const char* data, size_t size);

  // count when there is no extra chunk, else firstSize + (extraChunks - 1) * stepSize + count.
  size_t Length() const;
  // Copies the Length() bytes, in order, to dest.
  void CopyTo(char* dest) const;

  int ExtraChunks() const { return extraChunks_; }
  int Count() const { return count_; }

 private:
  struct Node {
    Node* next;
    char* bytes;
  };

  // Links a chunk of stepSize bytes behind the tail and makes it the chunk being written. When
  // the allocation fails nothing changes (the full chunk stays the tail; the next append retries).
  void Grow();
  void SwapWith(ChunkChain& other) noexcept;

  Node* head_ = nullptr;
  Node* tail_ = nullptr;
  char* write_ = nullptr;
  int count_ = 0;
  int firstSize_ = 0;
  int stepSize_ = 0;
  int extraChunks_ = 0;
  int capacity_ = 0;
};

}  // namespace qv::detail
