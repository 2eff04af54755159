// SharedChunks: hands out many small blocks of memory carved one after another out of larger
// chunks, so that a reader making thousands of records of one packet pays one allocation per
// chunk instead of one per record, and freeing them costs no search of the heap either.
//
// Each chunk counts the blocks still out; a block is given back with GiveBack(chunk), whichever
// object or thread holds it by then, and the chunk is freed when its last block comes back and
// the SharedChunks that carved it has moved on to another chunk or been destroyed. A block thus
// keeps its whole chunk (kChunkBytes) alive: meant for blocks that live and die together, such
// as the records of one packet.
//
// A SharedChunks object belongs to one thread; GiveBack may be called from any thread.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

class SharedChunks {
 public:
  // The header in front of a chunk's blocks.
  struct Chunk {
    std::atomic<uint64_t> holds;
  };
  static constexpr size_t kChunkBytes = 16 * 1024;

  SharedChunks() = default;
  SharedChunks(const SharedChunks&) = delete;
  SharedChunks& operator=(const SharedChunks&) = delete;
  ~SharedChunks() { Drop(); }

  // size bytes aligned for any object, with chunk set to the chunk to give them back to; null
  // when size is more than a quarter of a chunk (the caller allocates such a block itself).
  void* Take(size_t size, Chunk*& chunk);

  // Gives count blocks of chunk back.
  static void GiveBack(Chunk* chunk, uint64_t count = 1) noexcept {
    if (chunk->holds.fetch_sub(count, std::memory_order_acq_rel) == count) Free(chunk);
  }

  // Blocks given back one after another, those of one chunk in turn given back at once: freeing
  // the many records of a packet, which lie in turn in a few chunks, costs one atomic operation
  // per chunk instead of one per record. The rest is given back when it is destroyed.
  class GiveBacks {
   public:
    GiveBacks() = default;
    GiveBacks(const GiveBacks&) = delete;
    GiveBacks& operator=(const GiveBacks&) = delete;
    ~GiveBacks() { Flush(); }

    void Add(Chunk* chunk) noexcept {
      if (chunk != chunk_) {
        Flush();
        chunk_ = chunk;
      }
      ++count_;
    }

   private:
    void Flush() noexcept {
      if (count_ != 0) GiveBack(chunk_, count_);
      count_ = 0;
    }

    Chunk* chunk_ = nullptr;
    uint64_t count_ = 0;
  };

 private:
  // A chunk being carved holds this many counts for blocks not yet handed out; more than a
  // chunk can ever hand out.
  static constexpr uint64_t kCarverHold = uint64_t{1} << 40;

  static void Free(Chunk* chunk) noexcept;
  // Gives up the chunk being carved: its counts for blocks never handed out go.
  void Drop() noexcept;

  Chunk* chunk_ = nullptr;
  size_t used_ = 0;          // bytes of chunk_ taken, its header included
  uint64_t handed_out_ = 0;  // blocks of chunk_ handed out
};
