// Where the states live: one cell per thread, and the registry of main threads.
//
// - The calling thread's cell is made, with an empty state, on the thread's first use and
//   released when the thread ends. Its mutex is held by the owning thread for the whole of every
//   export (entries/entry_guard.h), and by another thread while it copies the state.
// - The registry maps a thread id (gettid) to the cell of a main thread: the thread that loaded
//   the library and every thread whose InitCom succeeded. It keeps the cell alive, so a copy can
//   still be taken after the main thread has ended; a new registration under the same id
//   replaces the old one.
//
// Lock order: a cell's mutex may be held while the registry's is taken, never the reverse; a copy
// takes both cells' mutexes at once. Thread-safe.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

#include "comm/state/thread_global_data.h"

namespace qvcom {

struct ThreadStateCell {
  std::mutex mutex;
  ThreadGlobalData data;
};

using ThreadStateHandle = std::shared_ptr<ThreadStateCell>;

// The calling thread's cell.
ThreadStateHandle CurrentThreadState();

class StateRegistry {
 public:
  void Register(uint32_t threadId, ThreadStateHandle cell);
  // The cell registered under the id, or null.
  ThreadStateHandle Find(uint32_t threadId) const;
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::map<uint32_t, ThreadStateHandle> cells_;
};

// InitThreadGlobalData: makes the target's state a copy of the state registered under the main
// thread's id, sharing its channel, converter and properties. False, the target unchanged, when
// no state is registered under that id. The target's mutex must not be held by the caller.
bool CopyRegisteredState(const StateRegistry& registry, uint32_t mainThreadId,
                         ThreadStateCell& target);

}  // namespace qvcom
