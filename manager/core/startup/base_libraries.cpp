/*
 * Builds the process-wide objects that the rest of the manager uses and takes them down again.
 * LoadBaseLibraries works in a fixed order: seams, data store, log lock, the two library bindings,
 * system information, and last the optional plug-in. A required step that fails shows an error box
 * and returns early with complete still false. The objects live in framework globals, whose null
 * state tells the loader what is still to be made. FreeBaseLibraries deletes them and resets those
 * globals.
 */
#include "manager/core/startup/base_libraries.h"

#include <exception>

#include "framework/bindings/gdm.h"
#include "framework/bindings/t_qv_com.h"
#include "framework/bindings/t_qv_crypt.h"
#include "framework/log/framework_log.h"
#include "framework/system/framework_seams.h"
#include "framework/system/sys_info.h"
#include "framework/types/t_exception.h"
#include "manager/core/options/manager_options.h"
#include "manager/core/plugins/plugin_files.h"
#include "manager/core/processing/request_routes.h"
#include "qvplatform/modules.h"
#include "qvplatform/user_interface.h"

namespace {

constexpr char kLoaderAppName[] = "QVSdk";

void ShowLoaderError(const std::string& text) {
  platform::MessageBoxRequest box;
  box.text = text;
  box.icon = platform::MessageBoxIcon::kError;
  platform::ShowMessageBox(box);
}

uint64_t HandleValue(platform::ModuleHandle module) {
  // Goes through uintptr_t because a pointer has to become an integer of its own size before it is
  // widened to the store's 64 bits.
  return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(module));
}

// Loads one module of the Bin folder and publishes its handle; the failure text otherwise.
platform::ModuleHandle LoadBinModule(const std::string& file, const char* store_key,
                                     std::string& failure) {
  const std::string path = manager::ReadInstallPath(kLoaderAppName) + "Bin\\" + file;
  platform::ModuleHandle module = platform::LoadModule(path);
  if (module == nullptr) {
    failure = "[QVSdkManager]Load " + file + " failed!";
    return nullptr;
  }
  // Published only after a successful load, so a failed one puts no null handle into the store.
  GDM::SetHandle(store_key, HandleValue(module));
  return module;
}

// Fills the plug-in slot if it is still empty and the option asks for it; a plug-in already there
// is kept.
void LoadPlugin(manager::ConversionPluginSlot* plugins, BaseLibraries& result) {
  if (plugins == nullptr || plugins->Get() != nullptr) {
    return;
  }
  // The comparison is exact: "true" or "1" leaves the plug-in out, as does a missing option, which
  // reads as the empty default.
  if (manager::GetOption(manager::kOptPluginIntalled, false, "") != "TRUE") {
    return;
  }
  try {
    plugins->Set(
        manager::LoadCheckedPlugin(manager::GetOption(manager::kOptPlugInFile, false, "")));
  } catch (const TException& e) {
    // Kept apart from failure and shown in no box, since the manager can run without the plug-in.
    result.plugin_failure = e.GetMessage();
  }
}

}  // namespace

BaseLibraries LoadBaseLibraries(manager::ConversionPluginSlot* plugins) {
  BaseLibraries result;
  try {
    // The framework's lower floors reach the store, the log and the crypto binding through these.
    InstallFrameworkSeams();
    // The store has to exist before LoadBinModule publishes handles in it.
    GDM::LoadInstance(kLoaderAppName);
    GDM::InitDataContainer();
    InitLogLock();
    if (g_QVCrypt == nullptr) {
      platform::ModuleHandle crypt =
          LoadBinModule("QVCrypt.dll", kQvCryptHandleKey, result.failure);
      if (crypt == nullptr) {
        ShowLoaderError(result.failure);
        return result;
      }
      // The binding is built on the loaded module's handle, so the null test above must come
      // first.
      g_QVCrypt = new TQVCrypt(crypt, kLoaderAppName);
      platform::ModuleHandle com = LoadBinModule("QVCom.dll", kQvComHandleKey, result.failure);
      if (com == nullptr) {
        ShowLoaderError(result.failure);
        return result;
      }
      g_QVCom = new TQVCom(com);
    }
    if (g_SysInfo == nullptr) {
      g_SysInfo = new SysInfo();
      g_SysInfo->BaseInfo.SetAppName(kLoaderAppName);
      g_SysInfo->Init();
    }
  } catch (const TException& e) {
    result.failure = "[QVSdkManager]" + e.GetMessage();
    ShowLoaderError(result.failure);
    return result;
  } catch (const std::exception& e) {
    result.failure = std::string("[QVSdkManager]") + e.what();
    ShowLoaderError(result.failure);
    return result;
  }
  // Set before the plug-in is tried, so a plug-in that fails to load still leaves the result
  // complete.
  result.complete = true;
  LoadPlugin(plugins, result);
  return result;
}

void FreeBaseLibraries(manager::ConversionPluginSlot* plugins) {
  // Deleting null does nothing and each global is reset after its delete, so a second call, or one
  // after a partial load, is harmless here.
  delete g_SysInfo;
  g_SysInfo = nullptr;
  delete g_QVCrypt;
  g_QVCrypt = nullptr;
  delete g_QVCom;
  g_QVCom = nullptr;
  if (plugins != nullptr) {
    // Empties the slot, so a later LoadBaseLibraries would load the plug-in afresh.
    plugins->Set(nullptr);
  }
}
