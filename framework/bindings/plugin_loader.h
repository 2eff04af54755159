// The loader of business plug-ins: the one function that loads a plug-in library and registers it
// with PluginManager. The main form's handler of message 1227 (PluginManager::kLoadPluginMessage)
// calls it with the name the message carries.
//
// A plug-in is loaded only from the installation's Plugin folder, by absolute path: the name
// "Common" means InstallPath() + "Plugin/libCommon.so" (the module name mapping of
// qvplatform/modules.h, letter case matched as every path is). Whatever the name says, the file's
// real path (links resolved) must lie inside the Plugin folder. The library must export CallFunc
// and FreeBuffer, which gdm calls; GetConfig and InitModule are not called.
//
// Threads: may run on any thread; registration is PluginManager's, which is guarded.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "qvplatform/modules.h"
#include "framework/types/qv_string.h"

// The real path of the library of a plug-in name in the installation's Plugin folder: the name
// must be plain (no separator, not "." or ".."), the file must exist and its real path (links
// resolved) lie inside the Plugin folder. Raises TException naming the reason.
std::string PluginFolderFile(const QVString& name);

// Loads and registers the plug-in of that name and returns its module handle; a plug-in that is
// registered already is not loaded again. Raises TException naming the reason: a name that is
// empty, "." or "..", or holds "\", "/" or a zero byte; an unknown installation folder; a file
// missing or outside the Plugin folder; a library that cannot be loaded; a library without
// CallFunc or FreeBuffer (freed again); a store failure while registering.
platform::ModuleHandle LoadPluginFromPluginFolder(const QVString& name);

// The main form's handler of message 1227: LoadPluginFromPluginFolder, a refusal written to the
// framework log. 1 when the plug-in is registered afterwards, 0 otherwise. Never raises.
int64_t HandleLoadPluginMessage(std::string_view name) noexcept;
