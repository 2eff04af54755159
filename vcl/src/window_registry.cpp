/*
 * Gives forms numeric handles and finds their links again. One mutex guards the counter and the
 * map; lookups return shared copies, so callers work on them after the lock is released. Handles
 * count up and the map sorts by them, which gives AllWindows its creation order.
 */
#include "window_registry.h"

#include <map>
#include <mutex>

#include "vcl/form.h"

namespace vcl::internal {
namespace {

std::mutex g_mutex;
uint64_t g_last_handle = 0;
std::map<uint64_t, std::shared_ptr<ComponentLink>> g_windows;

}  // namespace

uint64_t RegisterWindow(const std::shared_ptr<ComponentLink>& link) {
  std::lock_guard lock(g_mutex);
  // Incremented before use, so the first handle is 1 and 0 stays free to mean none.
  g_windows.emplace(++g_last_handle, link);
  return g_last_handle;
}

void UnregisterWindow(uint64_t handle) {
  std::lock_guard lock(g_mutex);
  g_windows.erase(handle);
}

std::shared_ptr<ComponentLink> FindWindow(uint64_t handle) {
  std::lock_guard lock(g_mutex);
  auto it = g_windows.find(handle);
  return it == g_windows.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<ComponentLink>> AllWindows() {
  std::lock_guard lock(g_mutex);
  std::vector<std::shared_ptr<ComponentLink>> links;
  links.reserve(g_windows.size());
  for (const auto& [handle, link] : g_windows) links.push_back(link);
  return links;
}

uint64_t DialogOfThread() {
  if (OnGuiThread()) return 0;
  const auto queue = CurrentThreadQueue();
  uint64_t dialog = 0;
  for (const auto& link : AllWindows()) {
    if (link->logic_queue != queue) continue;  // a component is read on its own thread only
    const auto* form = dynamic_cast<const TForm*>(link->component);
    // No break here: a later match replaces an earlier one, so of handles 3 and 5 the result is 5.
    if (form != nullptr && form->Visible() && form->Enabled()) dialog = form->Handle();
  }
  return dialog;
}

}  // namespace vcl::internal
