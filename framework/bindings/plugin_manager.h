// The registry of loaded business plug-ins: PluginManager maps a plug-in's name to its
// PluginObject, and the store holds the manager's address under "PluginManager:Instance:Handle",
// so that every module of the process (each carrying its own copy of this code) finds the one
// registry. A registered plug-in's module handle is also in the store under "PLUGIN:DESC:" + its
// name, where gdm finds it when GDM::CallPluginFunction calls the plug-in.
//
// Plug-ins are loaded on the main form's side: LoadPlugin sends the main form message 1227 with
// the name through the user-interface seam (platform::SendToMainForm, which knows the main form,
// so no window handle is read from the store), and the form's handler loads and registers the
// plug-in with the loader of plugin_loader.h before the send returns. Without a main form the
// send answers 0 and the plug-in stays unknown.
//
// Ownership: the manager owns its PluginObjects; deleting one frees the plug-in's library and
// removes its store key. The manager is created by GetInstance and lives until the process ends
// (or until a test deletes it; its destructor releases every plug-in and removes its store key).
//
// Threads: the map is guarded by the manager's lock; no lock is held while a plug-in's library is
// loaded or freed, nor while the main form is asked. The first creation is serialised inside a
// module, and a manager that loses a race with another module's is dropped for the stored one.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "framework/types/qv_string.h"
#include "qvplatform/modules.h"

// One loaded plug-in library under its name.
class PluginObject {
 public:
  // Takes over one load of module.
  PluginObject(const QVString& name, platform::ModuleHandle module);
  // Release(); a failure is logged, never raised.
  virtual ~PluginObject();
  PluginObject(const PluginObject&) = delete;
  PluginObject& operator=(const PluginObject&) = delete;

  // Frees the library and removes "PLUGIN:DESC:" + name from the store; the handle is empty
  // afterwards, whatever happened. Raises TException when the library could not be freed or the
  // key not removed. An object whose handle is already empty releases nothing.
  virtual void Release();

  const QVString& name() const { return name_; }
  platform::ModuleHandle module() const { return module_; }

 private:
  friend class PluginManager;

  QVString name_;
  platform::ModuleHandle module_;
};

class PluginManager {
 public:
  // The store key of the instance's address; the plug-ins' keys begin with gdm's
  // gdm::kPluginKeyPrefix.
  static constexpr char kInstanceKey[] = "PluginManager:Instance:Handle";
  // The message that asks the main form to load a plug-in; its text is the plug-in's name.
  static constexpr uint32_t kLoadPluginMessage = 1227;

  // ReleaseAll (failures logged), then removes the instance key when it holds this manager.
  virtual ~PluginManager();
  PluginManager(const PluginManager&) = delete;
  PluginManager& operator=(const PluginManager&) = delete;

  // The manager whose address the store holds; creates and stores an empty one when the key is
  // absent or empty. Raises the store's TException, or TException when the store does not keep
  // the address.
  static PluginManager& GetInstance();

  // The module handle of the plug-in registered under name. When none is, asks the main form to
  // load it (message 1227) and looks again. Null when it is not registered then. Never raises: a
  // failure shows an error box ("获取句柄出错: " and the failure's text) and gives null.
  static platform::ModuleHandle LoadPlugin(const QVString& name);

  // The handle registered under name, or null; asks no one.
  platform::ModuleHandle Find(const QVString& name) const;
  // The registered names in order.
  std::vector<QVString> Names() const;

  // Takes over one load of module: stores it under "PLUGIN:DESC:" + name and keeps a PluginObject
  // of it, returning module. When the name is registered already, this load is freed and the
  // registered handle returned. Raises the store's TException (the load is then freed).
  platform::ModuleHandle Register(const QVString& name, platform::ModuleHandle module);

  // Releases every plug-in in name order, each entry leaving the map as its object is deleted.
  // When a release fails, stops and raises TException "Release module memory error!"; the
  // plug-ins not reached stay registered.
  void ReleaseAll();

 private:
  PluginManager() = default;

  mutable std::mutex mutex_;
  std::map<QVString, std::unique_ptr<PluginObject>> plugins_;  // guarded by mutex_
};
