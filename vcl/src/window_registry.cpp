#include "window_registry.h"

#include <map>
#include <mutex>

namespace vcl::internal {
namespace {

std::mutex g_mutex;
uint64_t g_last_handle = 0;
std::map<uint64_t, std::shared_ptr<ComponentLink>> g_windows;

}  // namespace

uint64_t RegisterWindow(const std::shared_ptr<ComponentLink>& link) {
  std::lock_guard lock(g_mutex);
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

}  // namespace vcl::internal
