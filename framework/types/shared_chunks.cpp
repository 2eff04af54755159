#include "framework/types/shared_chunks.h"

#include <new>

namespace {

constexpr size_t kAlign = alignof(std::max_align_t);

constexpr size_t Aligned(size_t size) { return (size + kAlign - 1) / kAlign * kAlign; }

constexpr size_t kHeaderBytes = Aligned(sizeof(SharedChunks::Chunk));

// One freed chunk kept by each thread for its next one: a small packet's records take one chunk,
// and getting a chunk of this size from the heap and giving it back costs more than reading such
// a packet's fields. Given back to the heap when the thread ends.
struct SpareChunk {
  void* memory = nullptr;
  bool ended = false;  // the thread is ending: chunks freed after this go to the heap
  ~SpareChunk() {
    ::operator delete(memory);
    memory = nullptr;
    ended = true;
  }
};

thread_local SpareChunk spareChunk;

void* NewChunkMemory() {
  void* memory = spareChunk.memory;
  if (memory == nullptr) return ::operator new(SharedChunks::kChunkBytes);
  spareChunk.memory = nullptr;
  return memory;
}

}  // namespace

void* SharedChunks::Take(size_t size, Chunk*& chunk) {
  size = Aligned(size);
  if (size > kChunkBytes / 4) return nullptr;
  if (chunk_ == nullptr || kChunkBytes - used_ < size) {
    Drop();
    chunk_ = ::new (NewChunkMemory()) Chunk{kCarverHold};
    used_ = kHeaderBytes;
  }
  void* block = reinterpret_cast<unsigned char*>(chunk_) + used_;
  used_ += size;
  ++handed_out_;
  chunk = chunk_;
  return block;
}

void SharedChunks::Drop() noexcept {
  if (chunk_ == nullptr) return;
  const uint64_t unused = kCarverHold - handed_out_;
  if (chunk_->holds.fetch_sub(unused, std::memory_order_acq_rel) == unused) Free(chunk_);
  chunk_ = nullptr;
  handed_out_ = 0;
}

void SharedChunks::Free(Chunk* chunk) noexcept {
  chunk->~Chunk();
  if (spareChunk.memory == nullptr && !spareChunk.ended) {
    spareChunk.memory = chunk;
  } else {
    ::operator delete(chunk);
  }
}
