// Per-thread cells and the registry of main threads.
#include "comm/state/thread_states.h"

namespace qvcom {

ThreadStateHandle CurrentThreadState() {
  thread_local ThreadStateHandle cell = std::make_shared<ThreadStateCell>();
  return cell;
}

void StateRegistry::Register(uint32_t threadId, ThreadStateHandle cell) {
  std::lock_guard<std::mutex> lock(mutex_);
  cells_[threadId] = std::move(cell);
}

ThreadStateHandle StateRegistry::Find(uint32_t threadId) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = cells_.find(threadId);
  return it != cells_.end() ? it->second : nullptr;
}

void StateRegistry::Clear() {
  std::map<uint32_t, ThreadStateHandle> released;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    released.swap(cells_);
  }
  // The cells (and whatever they alone still hold) go here, outside the lock.
}

bool CopyRegisteredState(const StateRegistry& registry, uint32_t mainThreadId,
                         ThreadStateCell& target) {
  const ThreadStateHandle source = registry.Find(mainThreadId);
  if (!source) return false;
  if (source.get() == &target) return true;
  std::scoped_lock lock(source->mutex, target.mutex);
  target.data = source->data;
  return true;
}

}  // namespace qvcom
