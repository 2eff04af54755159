#include "data_container.h"

#include <thread>

namespace gdm_store {

namespace {

// The calling thread's reader slot, dealt out in turn as threads first read.
size_t ReaderSlot() {
  static std::atomic<size_t> next{0};
  thread_local const size_t slot =
      next.fetch_add(1, std::memory_order_relaxed) % StripeLock::kReaderSlots;
  return slot;
}

}  // namespace

void StripeLock::lock_shared() {
  std::atomic<uint32_t>& readers = slots_[ReaderSlot()].readers;
  for (;;) {
    readers.fetch_add(1, std::memory_order_seq_cst);
    if (!writing_.load(std::memory_order_seq_cst)) return;
    readers.fetch_sub(1, std::memory_order_release);
    // The writer holds the mutex for as long as its flag is up.
    std::lock_guard<std::mutex> wait(writers_);
  }
}

void StripeLock::unlock_shared() {
  slots_[ReaderSlot()].readers.fetch_sub(1, std::memory_order_release);
}

void StripeLock::lock() {
  writers_.lock();
  writing_.store(true, std::memory_order_seq_cst);
  for (Slot& slot : slots_) {
    // Readers hold the lock only while they copy; none of them waits for anything meanwhile.
    while (slot.readers.load(std::memory_order_seq_cst) != 0) std::this_thread::yield();
  }
}

void StripeLock::unlock() {
  writing_.store(false, std::memory_order_release);
  writers_.unlock();
}

}  // namespace gdm_store
