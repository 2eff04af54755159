// The framework log's file-system seam.
#include "framework/log/log_file_system.h"

#include <atomic>

#include "qvplatform/file_system.h"

namespace {
std::atomic<platform::FileSystem*> g_installed{nullptr};
}

platform::FileSystem& LogFileSystem() {
  platform::FileSystem* installed = g_installed.load(std::memory_order_acquire);
  return installed != nullptr ? *installed : platform::DefaultFileSystem();
}

platform::FileSystem* SetLogFileSystem(platform::FileSystem* fileSystem) {
  return g_installed.exchange(fileSystem, std::memory_order_acq_rel);
}
