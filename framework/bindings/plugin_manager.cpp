#include "framework/bindings/plugin_manager.h"

#include <exception>
#include <utility>
#include <vector>

#include "framework/bindings/gdm.h"
#include "framework/log/framework_log.h"
#include "framework/text/message_text_seam.h"
#include "framework/types/t_exception.h"
#include "qvplatform/literal_text.h"
#include "qvplatform/user_interface.h"

namespace {

constexpr char kReleaseFailedText[] = "Release module memory error!";
constexpr char kNotStoredText[] = "PluginManager: the store did not keep the registry's address.";

// Serialises the first creation of the registry inside this module (recursive: a registry that
// lost a race is deleted while it is held).
std::recursive_mutex g_creationMutex;

// The registries this module created and that still live. Nothing deletes the process's registry
// (a library must not release plug-ins during static teardown, when the store may be gone); this
// list keeps them reachable for the leak checker. Never destroyed; guarded by g_creationMutex.
std::vector<const PluginManager*>& CreatedManagers() {
  static auto* created = new std::vector<const PluginManager*>();
  return *created;
}

std::string PluginKey(const QVString& name) { return gdm::kPluginKeyPrefix + name; }

uint64_t StoredInstance() {
  if (!GDM::HasHandle(PluginManager::kInstanceKey)) return 0;
  return GDM::GetHandle(PluginManager::kInstanceKey);
}

// The error box of a failed look-up: the prefix "获取句柄出错: " and the failure's text.
void ShowLookUpError(const std::string& text) {
  platform::MessageBoxRequest request;
  request.caption = "Error";
  request.text = platform::Cp936(u8"获取句柄出错: ") + MessageInOperatorLanguage(text);
  request.icon = platform::MessageBoxIcon::kError;
  platform::ShowMessageBox(request);
}

}  // namespace

// --- PluginObject -----------------------------------------------------------------------------

PluginObject::PluginObject(const QVString& name, platform::ModuleHandle module)
    : name_(name), module_(module) {}

PluginObject::~PluginObject() {
  try {
    Release();
  } catch (const TException& e) {
    LogError("Plug-in " + name_ + " not released: " + e.GetMessage());
  } catch (...) {
    LogError("Plug-in " + name_ + " not released.");
  }
}

void PluginObject::Release() {
  if (module_ == nullptr) return;
  platform::ModuleHandle module = std::exchange(module_, nullptr);
  const bool freed = platform::FreeModule(module);
  const std::string freeError = freed ? std::string() : platform::LastModuleError().text;
  GDM::DeleteHandle(PluginKey(name_));
  if (!freed) throw TException("Plug-in " + name_ + " not freed: " + freeError);
}

// --- PluginManager ----------------------------------------------------------------------------

PluginManager::~PluginManager() {
  // Every failed release leaves the map, so each pass gets further.
  while (!Names().empty()) {
    try {
      ReleaseAll();
    } catch (const TException& e) {
      LogError(e.GetMessage());
    }
  }
  try {
    if (StoredInstance() == reinterpret_cast<uintptr_t>(this)) {
      GDM::DeleteHandle(kInstanceKey);
    }
  } catch (...) {
    // The store is gone or refuses this thread: nothing holds the address any more.
  }
  std::lock_guard<std::recursive_mutex> guard(g_creationMutex);
  std::erase(CreatedManagers(), this);
}

PluginManager& PluginManager::GetInstance() {
  if (uint64_t stored = StoredInstance()) return *reinterpret_cast<PluginManager*>(stored);
  std::lock_guard<std::recursive_mutex> guard(g_creationMutex);
  if (uint64_t stored = StoredInstance()) return *reinterpret_cast<PluginManager*>(stored);
  std::unique_ptr<PluginManager> created(new PluginManager());
  GDM::SetHandle(kInstanceKey, reinterpret_cast<uintptr_t>(created.get()));
  // Another module may have stored its registry meanwhile; the stored one is the registry.
  const uint64_t stored = StoredInstance();
  if (stored == 0) throw TException(kNotStoredText);
  if (stored == reinterpret_cast<uintptr_t>(created.get())) {
    CreatedManagers().push_back(created.get());
    return *created.release();
  }
  return *reinterpret_cast<PluginManager*>(stored);
}

platform::ModuleHandle PluginManager::LoadPlugin(const QVString& name) {
  try {
    PluginManager& manager = GetInstance();
    if (platform::ModuleHandle module = manager.Find(name)) return module;
    platform::SendToMainForm(kLoadPluginMessage, 0, name);
    return manager.Find(name);
  } catch (const TException& e) {
    ShowLookUpError(e.GetMessage());
  } catch (const std::exception& e) {
    ShowLookUpError(e.what());
  } catch (...) {
    ShowLookUpError(std::string());
  }
  return nullptr;
}

platform::ModuleHandle PluginManager::Find(const QVString& name) const {
  std::lock_guard<std::mutex> guard(mutex_);
  const auto found = plugins_.find(name);
  return found != plugins_.end() && found->second ? found->second->module() : nullptr;
}

std::vector<QVString> PluginManager::Names() const {
  std::lock_guard<std::mutex> guard(mutex_);
  std::vector<QVString> names;
  for (const auto& entry : plugins_) names.push_back(entry.first);
  return names;
}

platform::ModuleHandle PluginManager::Register(const QVString& name,
                                               platform::ModuleHandle module) {
  platform::ModuleHandle registered = nullptr;
  std::exception_ptr failure;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    const auto found = plugins_.find(name);
    if (found != plugins_.end() && found->second) {
      registered = found->second->module();
    } else {
      try {
        auto object = std::make_unique<PluginObject>(name, nullptr);
        GDM::SetHandle(PluginKey(name), reinterpret_cast<uintptr_t>(module));
        object->module_ = module;
        plugins_[name] = std::move(object);
        return module;
      } catch (...) {
        failure = std::current_exception();
      }
    }
  }
  // Not registered, or registered already (by another thread, or loaded twice): this load of the
  // library goes, outside the lock, since freeing it runs the plug-in's own code.
  platform::FreeModule(module);
  if (failure) std::rethrow_exception(failure);
  return registered;
}

void PluginManager::ReleaseAll() {
  for (;;) {
    std::unique_ptr<PluginObject> object;
    {
      std::lock_guard<std::mutex> guard(mutex_);
      if (plugins_.empty()) return;
      auto first = plugins_.begin();
      object = std::move(first->second);
      plugins_.erase(first);
    }
    if (!object) continue;
    try {
      object->Release();
    } catch (const TException& e) {
      LogError(e.GetMessage());
      throw TException(kReleaseFailedText);
    } catch (...) {
      throw TException(kReleaseFailedText);
    }
  }
}
