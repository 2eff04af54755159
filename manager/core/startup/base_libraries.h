// The manager's loader: before any form exists, on the main thread, it makes the global data
// store usable (gdm), loads QVCrypt and QVCom from the installation's Bin folder and publishes
// their handles in the store (SYS:BASEDLL:QVCRYPT, SYS:BASEDLL:QVCOM), builds the process-wide
// TQVCrypt, TQVCom and SysInfo, and loads the conversion plug-in when the option PluginIntalled
// is exactly "TRUE" (the file named by PlugInFile, from the Plugin folder, only while it has the
// digest recorded when it was downloaded: plugins/plugin_files.h).
//
// A failure stops the loader at that step without leaving the process: the error box names what
// failed, the text is kept in the result, and the program refuses to start the request service
// with it, so nothing later uses an object that was never made. A plug-in that cannot be loaded
// leaves the manager without one (its text is kept as well).
#pragma once

#include <string>

namespace manager {
class ConversionPluginSlot;
}

struct BaseLibraries {
  bool complete = false;       // gdm, QVCrypt, QVCom and SysInfo are all there
  std::string failure;         // the text of the step that failed
  std::string plugin_failure;  // why the configured plug-in is not loaded
};

// The loader; plugins receives the loaded plug-in (not owned, may be null).
BaseLibraries LoadBaseLibraries(manager::ConversionPluginSlot* plugins);

// Deletes what the loader made, in the order SysInfo, TQVCrypt, TQVCom, the plug-in; the modules
// stay loaded until the process ends.
void FreeBaseLibraries(manager::ConversionPluginSlot* plugins);
