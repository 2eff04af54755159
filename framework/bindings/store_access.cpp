// The module's store access seam.
#include "framework/bindings/store_access.h"

#include "framework/bindings/gdm.h"
#include "qvplatform/process_seam.h"

namespace {

// The store binding GDM: raises TException "GDM is not loaded." until the module loaded gdm.
class GdmStore final : public StoreAccess {
 public:
  std::string GetPropertyItem(const std::string& key, const std::string& name) override {
    return GDM::GetPropertyItem(key, name);
  }
  void SetInt(const std::string& key, int32_t value) override { GDM::SetInt(key, value); }
  std::string GetString(const std::string& key) override { return GDM::GetString(key); }
};

platform::ProcessSeam<StoreAccess> g_installed;

}  // namespace

StoreAccess& ModuleStoreAccess() {
  static GdmStore gdm;
  return g_installed.Or(gdm);
}

StoreAccess* SetModuleStoreAccess(StoreAccess* access) { return g_installed.Install(access); }
