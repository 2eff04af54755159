#include "thread_registry.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "store_texts.h"
#include "framework/types/t_exception.h"

namespace gdm_store {

namespace {

// The registries of the design: every registered thread id, and the container each owner thread
// created. A later thread that gets the id of an ended owner replaces its entry when it registers.
struct ThreadRegistry {
  std::mutex mutex;
  std::set<uint32_t> registered;
  std::map<uint32_t, DataContainer*> owners;
  std::vector<std::unique_ptr<DataContainer>> containers;
};

ThreadRegistry& Registry() {
  static ThreadRegistry registry;
  return registry;
}

// The calling thread's container; null while it is not registered. A raw pointer, so that the
// thread-local storage needs no destructor.
thread_local DataContainer* t_container = nullptr;

}  // namespace

uint32_t CallingThreadId() noexcept { return static_cast<uint32_t>(::syscall(SYS_gettid)); }

bool IsCallingThreadRegistered() noexcept { return t_container != nullptr; }

void ReportToStandardError(const std::string& text) noexcept {
  try {
    const std::string line = std::string(kErrorCaption) + ": " + text + "\n";
    size_t done = 0;
    while (done < line.size()) {
      const ssize_t n = ::write(STDERR_FILENO, line.data() + done, line.size() - done);
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
  } catch (...) {
    // Nothing more can be reported without memory.
  }
}

DataContainer& ContainerOfCallingThread() {
  if (t_container == nullptr) {
    ReportToStandardError(std::string(kNotInitText) + "gdm thread " +
                          std::to_string(CallingThreadId()));
    throw TException(kNotRegisteredText);
  }
  return *t_container;
}

void RegisterCallingThread() {
  if (t_container != nullptr) return;
  try {
    auto container = std::make_unique<DataContainer>();
    const uint32_t id = CallingThreadId();
    ThreadRegistry& registry = Registry();
    std::lock_guard<std::mutex> guard(registry.mutex);
    registry.containers.reserve(registry.containers.size() + 1);
    registry.registered.insert(id);
    registry.owners[id] = container.get();
    t_container = container.get();
    registry.containers.push_back(std::move(container));
  } catch (const std::bad_alloc&) {
    ReportToStandardError(kRegisterFailedText);
    throw TException(kRegisterFailedText);
  }
}

void AttachCallingThread(uint32_t mainThreadId) {
  ThreadRegistry& registry = Registry();
  std::lock_guard<std::mutex> guard(registry.mutex);
  if (registry.registered.count(mainThreadId) == 0) throw TException(kAttachNotFoundText);
  const auto owner = registry.owners.find(mainThreadId);
  if (owner == registry.owners.end() || owner->second == nullptr) {
    throw TException(kAttachNullText);
  }
  registry.registered.insert(CallingThreadId());
  t_container = owner->second;
}

namespace {

// Loading the library registers the loading thread. Defined after the registry's accessor in this
// file, so the registry exists before it runs; the registration touches no other static object.
struct LoadTimeRegistration {
  LoadTimeRegistration() {
    try {
      RegisterCallingThread();
    } catch (...) {
      // Already reported; the thread stays unregistered and its calls fail with GDMD001.
    }
  }
};

const LoadTimeRegistration g_loadTimeRegistration;

}  // namespace

}  // namespace gdm_store
