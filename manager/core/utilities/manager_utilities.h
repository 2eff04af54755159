// The manager's utilities that its forms and request service share, over the framework's message
// texts and the platform's seams: localised texts, the shell's open command, the program's own
// path and the registry writer that takes the product family's "__Config.ini" in place of the
// registry.
//
// Shared with the base module and kept in the framework (included here for the manager's
// callers): MessageWithCode, ShowInfoMessage, AppMessageBox and AskOkCancel with the flags of the
// boxes (shown through the platform's user-interface seam, from any thread), ReadAppRegistry,
// ReadAppRegistryMap, SaveRegistryValuesHklm and GetProgramFolder
// (framework/system/manager_helpers.h), WriteReg (framework/config/registry_helpers.h) and
// GetLastErrMsg (framework/common/message_boxes.h).
//
// No state and no lock. The registry routines read the store, so their thread must be
// registered.
#pragma once

#include <map>
#include <string>

#include "framework/common/message_boxes.h"
#include "framework/config/registry_helpers.h"
#include "framework/system/manager_helpers.h"
#include "qvplatform/registry.h"

namespace manager {

// Opens a document or web address with the desktop's opener (framework/system/shell_open.h);
// when it cannot be opened, an error box names it.
void ShellOpen(const std::string& address);

// The running program's full path; empty when it cannot be read.
std::string GetModulePath();

// Writes every pair under root + keyPath: into the key's section of "__Config.ini" for the
// product family's application, else into the registry (WriteReg); true when all was written.
bool SaveRegistryValues(platform::RegRoot root, const std::string& keyPath,
                        const std::map<std::string, std::string>& values);

}  // namespace manager
