// The module's store access seam.
#include "framework/config/store_access.h"

#include <atomic>

#include "framework/types/t_exception.h"

namespace {

// The store before the module installed its access: the text is the one GDM raises before the
// module loaded gdm.
class NoStore final : public StoreAccess {
 public:
  std::string GetPropertyItem(const std::string&, const std::string&) override { Fail(); }
  void SetInt(const std::string&, int32_t) override { Fail(); }
  bool HasString(const std::string&) override { Fail(); }
  std::string GetString(const std::string&) override { Fail(); }

 private:
  [[noreturn]] static void Fail() { throw TException("QVFR049"); }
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
