// The module's store access seam.
#include "bindings/store_access.h"

#include <atomic>

#include "types/t_exception.h"

namespace {

class NoStore final : public StoreAccess {
 public:
  std::string GetPropertyItem(const std::string&, const std::string&) override { Fail(); }
  void SetInt(const std::string&, int32_t) override { Fail(); }

 private:
  [[noreturn]] static void Fail() { throw TException("the global store is not available"); }
};

std::atomic<StoreAccess*> g_installed{nullptr};

}  // namespace

StoreAccess& ModuleStoreAccess() {
  static NoStore none;
  StoreAccess* installed = g_installed.load(std::memory_order_acquire);
  return installed != nullptr ? *installed : none;
}

StoreAccess* SetModuleStoreAccess(StoreAccess* access) {
  return g_installed.exchange(access, std::memory_order_acq_rel);
}
