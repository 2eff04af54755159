/*
 * Adapts the static GDM functions to the StoreAccess interface through one shared object, so code
 * written against the interface reaches the store without naming GDM.
 */
#include "framework/bindings/gdm_store_access.h"

#include "framework/bindings/gdm.h"

namespace {

class GdmStore final : public StoreAccess {
 public:
  std::string GetPropertyItem(const std::string& key, const std::string& name) override {
    return GDM::GetPropertyItem(key, name);
  }
  void SetInt(const std::string& key, int32_t value) override { GDM::SetInt(key, value); }
  bool HasString(const std::string& key) override { return GDM::HasString(key); }
  std::string GetString(const std::string& key) override { return GDM::GetString(key); }
};

}  // namespace

StoreAccess& GdmStoreAccess() {
  // Constructed on the first call; C++ guarantees that concurrent first calls construct it once.
  static GdmStore gdm;
  return gdm;
}
