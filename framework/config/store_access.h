// The operations of the global store that the floors below the module bindings need, behind one
// narrow seam: reading one field of a store property (the log's configuration under
// "SYS:BASE:LOGCFG"), testing and reading a text (the application name under "SYS:BASE:APPNAM"
// for the registry reads, the login certificate under "SYS:USER:CERT" for the crypto binding) and
// writing an integer (the crypto binding's "SYS:BASE:MAINTHREADID").
//
// The module installs the access over the store binding GDM at its start
// (framework/system/framework_seams.h); until then every call raises TException
// the message id QVFR049, as GDM itself does before the module loaded gdm, so a log entry is then
// dropped and the crypto binding cannot be built. Tests install a double in its place.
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

  // Whether a text is stored under `key` (GDM::HasString); TException with the store's text when
  // the store fails.
  virtual bool HasString(const std::string& key) = 0;

  // The text under `key`, every byte of it (GDM::GetString); TException with the store's text
  // when the key was never written or the store fails.
  virtual std::string GetString(const std::string& key) = 0;
};

// The installed store access, else one whose every call raises the message id QVFR049.
StoreAccess& ModuleStoreAccess();

// Installs an implementation (not owned; nullptr removes it) and returns the previous one.
StoreAccess* SetModuleStoreAccess(StoreAccess* access);
