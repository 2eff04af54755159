/*
 * Works out how long the program's end may wait and keeps, under one lock, the work that outlasted
 * it. Entries are only ever added, so what they own stays alive.
 */
#include "manager/core/sessions/abandoned_work.h"

#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

#include "manager/core/sessions/request_wait.h"
#include "qvplatform/settings.h"

namespace {

constexpr int64_t kDefaultEndGraceMs = 5000;

struct Abandoned {
  std::shared_ptr<void> work;
  std::function<bool()> running;
};

std::mutex g_abandoned_lock;

// Never destroyed: a destructor at the process's exit would wait for the threads.
std::vector<Abandoned>& AbandonedList() {
  static auto* list = new std::vector<Abandoned>;
  return *list;
}

}  // namespace

std::chrono::milliseconds EndWaitBound() {
  int64_t grace = 0;
  // A negative setting falls back to the default, while 0 is kept and adds no grace.
  if (!platform::ReadSettingInt("ManagerEndGraceMs", &grace) || grace < 0) {
    grace = kDefaultEndGraceMs;
  }
  return ChannelTimeout() * 2 + std::chrono::milliseconds(grace);
}

void AbandonWork(std::shared_ptr<void> work, std::function<bool()> running) {
  std::lock_guard<std::mutex> guard(g_abandoned_lock);
  AbandonedList().push_back({std::move(work), std::move(running)});
}

bool AbandonedWorkRunning() {
  std::lock_guard<std::mutex> guard(g_abandoned_lock);
  for (const Abandoned& abandoned : AbandonedList()) {
    // Runs under the lock, which is not recursive, so the callback must not call AbandonWork or
    // AbandonedWorkRunning.
    if (abandoned.running && abandoned.running()) return true;
  }
  return false;
}
