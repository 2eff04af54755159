// The operations of the global store that the crypto binding and the framework log need, behind
// one narrow seam: reading one field of a store property (the log's configuration under
// "SYS:BASE:LOGCFG"), writing an integer (the crypto binding's "SYS:BASE:MAINTHREADID") and
// reading a text (the login certificate under "SYS:USER:CERT").
//
// By default the calls go to the store binding GDM (which raises TException "GDM is not loaded."
// until the module has loaded gdm, so a log entry is then dropped and the crypto binding cannot be
// built). Tests install a double in its place.
//
// Installation is thread-safe; the installed object must outlive its installation and be
// thread-safe itself, since log calls come from any thread.
#pragma once

#include <cstdint>
#include <string>

class StoreAccess {
 public:
  virtual ~StoreAccess() = default;

  // The value of field `name` of the store property under `key` (empty when absent, as
  // GDM::GetPropertyItem); TException with the store's text when the store fails.
  virtual std::string GetPropertyItem(const std::string& key, const std::string& name) = 0;

  // Stores an integer under `key` (GDM::SetInt); TException with the store's text on failure.
  virtual void SetInt(const std::string& key, int32_t value) = 0;

  // The text under `key`, every byte of it (GDM::GetString); TException with the store's text
  // when the key was never written or the store fails.
  virtual std::string GetString(const std::string& key) = 0;
};

// The installed store access, else the one over GDM.
StoreAccess& ModuleStoreAccess();

// Installs an implementation (not owned; nullptr removes it) and returns the previous one.
StoreAccess* SetModuleStoreAccess(StoreAccess* access);
