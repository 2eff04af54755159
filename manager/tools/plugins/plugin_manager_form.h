// The logic of the plug-in manager form (TPluginManagerFrm), without widgets, over its FormView:
// the conversion plug-ins of the installation's Plugin folder in lvPlugin, one row a "lib*.so"
// regular file (letter case ignored, in name order; links and special files left out) that
// carries a version section, of which only the ELF headers and that section are read: "*" for
// the installed one, then ProductName, FileVersion, OriginalFilename and FileDescription. Install
// loads the selected row's OriginalFilename into the process at once and records it in the
// options PlugInFile and PluginIntalled; uninstall takes it out again and clears them. One
// plug-in at a time.
//
// The process's plug-in is the slot the request service and the sessions read
// (ConversionPluginSlot, the design's g_QVPlugin). Each request holds the plug-in it started with,
// so uninstalling while requests are inside it only empties the slot: the library is freed when
// the last of those requests lets it go.
//
// OriginalFilename comes from the file: a row whose name is not a bare plug-in file name is left
// out with SDKM243 naming it. Install loads only a file whose digest is the one its download
// recorded (plugin_files.h, LoadCheckedPlugin); any refusal shows its text and changes nothing.
//
// Threads: the main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "forms/form_view.h"
#include "manager/core/processing/request_routes.h"
#include "qvplatform/file_system.h"

namespace manager {

struct PluginManagerServices {
  ConversionPluginSlot* plugins = nullptr;  // required: the process's plug-in
  // Bank users logged in (QVSdkMain::GetActiveCount); install is refused while any is.
  std::function<int32_t()> active_users;
  // Loads a plug-in file of the Plugin folder by name (LoadCheckedPlugin); raises TException.
  std::function<std::shared_ptr<ConversionPlugin>(const std::string& name)> load;
  platform::FileSystem* fs = nullptr;  // null: the process's file system
};

class PluginManagerFormCore {
 public:
  PluginManagerFormCore(forms::FormView& view, PluginManagerServices services);

  void FormCreate();
  void lvPluginSelectItem();
  void btnInstallClick();
  void btnUninstallClick();

  // The Plugin folder; empty until FormCreate.
  const std::string& Path() const { return PluginPath; }

 private:
  // The rows with the selected one's caption changed and the buttons set for it.
  void MarkSelected(bool installed);

  forms::FormView& view_;
  PluginManagerServices services_;
  std::string PluginPath;
};

}  // namespace manager
