// GatheringBudget: the bytes of requests that a service holds in memory while they arrive, for
// all its connections together. A connection gathers its request's bytes (without a worker)
// only while they fit; past the budget its request is read as it is served, the way a worker
// reads a request that it waits for, so that many large requests sent slowly cannot make the
// service hold more than the budget.
//
// Threads: any; the count is atomic.
#pragma once

#include <atomic>
#include <cstddef>

class GatheringBudget {
 public:
  explicit GatheringBudget(size_t limit) : limit_(limit) {}
  GatheringBudget(const GatheringBudget&) = delete;
  GatheringBudget& operator=(const GatheringBudget&) = delete;

  // Takes `count` bytes when they fit; false, taking nothing, when they would pass the limit.
  bool Take(size_t count) {
    size_t held = held_.load();
    do {
      if (count > limit_ || held > limit_ - count) return false;
    } while (!held_.compare_exchange_weak(held, held + count));
    return true;
  }
  void Give(size_t count) { held_.fetch_sub(count); }
  size_t Held() const { return held_.load(); }

 private:
  const size_t limit_;
  std::atomic<size_t> held_{0};
};
