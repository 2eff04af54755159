/*
 * Tracks the modal loops open on the GUI thread, so that they can be cancelled together. A
 * ModalLoopScope adds its entry when built and removes it by id when destroyed; on other threads
 * it does nothing. EndModalLoops raises the shared flag, runs the cancels and wakes the waiting
 * threads.
 */
#include "modal_loops.h"

#include <atomic>
#include <mutex>
#include <utility>
#include <vector>

#include "gui_thread.h"

namespace vcl::internal {
namespace {

struct OpenLoop {
  unsigned long id;
  std::function<void()> cancel;
};

std::atomic<bool> g_ended{false};
std::atomic<int> g_gui_depth{0};
std::mutex g_loops_mutex;
std::vector<OpenLoop> g_gui_loops;  // innermost last
unsigned long g_next_id = 0;

}  // namespace

ModalLoopScope::ModalLoopScope(std::function<void()> cancel) : gui_(OnGuiThread()), id_(0) {
  if (!gui_) return;
  std::lock_guard lock(g_loops_mutex);
  id_ = ++g_next_id;
  g_gui_loops.push_back({id_, std::move(cancel)});
  g_gui_depth.fetch_add(1);
}

ModalLoopScope::~ModalLoopScope() {
  if (!gui_) return;
  std::lock_guard lock(g_loops_mutex);
  std::erase_if(g_gui_loops, [this](const OpenLoop& loop) { return loop.id == id_; });
  g_gui_depth.fetch_sub(1);
}

int GuiModalDepth() { return g_gui_depth.load(); }

bool ModalLoopsEnded() { return g_ended.load(); }

void EndModalLoops() {
  // Set before the cancels are collected, so a loop that asks from now on already sees the end.
  g_ended.store(true);
  std::vector<std::function<void()>> cancels;
  {
    std::lock_guard lock(g_loops_mutex);
    // Innermost first, as the loops return.
    for (auto it = g_gui_loops.rbegin(); it != g_gui_loops.rend(); ++it) {
      if (it->cancel) cancels.push_back(it->cancel);
    }
  }
  // Run without the lock, because a ModalLoopScope built or destroyed during a cancel needs that
  // mutex.
  for (const auto& cancel : cancels) RunGuarded("modal loop's cancel", cancel);
  WakeThreadQueues();
}

void AllowModalLoops() { g_ended.store(false); }

}  // namespace vcl::internal
