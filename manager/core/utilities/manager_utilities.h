// The manager's utilities that its forms and request service share, over the framework's message
// texts and the platform's seams: localised texts, the message boxes of information and questions
// (shown through the platform's user-interface seam), the shell's open command, the program's own
// path and the registry writer that takes the product family's "__Config.ini" in place of the
// registry.
//
// Shared with the base module and kept in the framework (included here for the manager's
// callers): MessageWithCode, ShowInfoMessage, ReadAppRegistry, ReadAppRegistryMap,
// SaveRegistryValuesHklm and GetProgramFolder (framework/system/manager_helpers.h), WriteReg
// (framework/config/registry_helpers.h) and GetLastErrMsg (framework/common/message_boxes.h).
//
// No state and no lock. The boxes may be called from any thread (the seam takes them to the
// main form's thread); the registry routines read the store, so their thread must be registered.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "framework/common/message_boxes.h"
#include "framework/config/registry_helpers.h"
#include "framework/system/manager_helpers.h"
#include "qvplatform/registry.h"

namespace manager {

// Windows' MessageBox flags and the id of OK, as the callers pass and compare them.
inline constexpr uint32_t kMbOk = 0x0;
inline constexpr uint32_t kMbOkCancel = 0x1;
inline constexpr uint32_t kMbIconQuestion = 0x20;
inline constexpr uint32_t kMbIconInformation = 0x40;
inline constexpr int kIdOk = 1;

// LocalizeMessage(text, flag): a leading message id becomes its text in the current language
// (with the id and ": " in front unless flag); any other text is put into the current charset.
std::string LocalizeMessageAnsi(const std::string& text, bool flag);
// The text in the charset of the active language.
std::string TextInCurrentCharsetAnsi(const std::string& text);

// Shows the text exactly as passed, the caption through LocalizeMessage(caption, true) (an empty
// caption stays empty) and the flags' buttons and icon; returns the pressed button's id (a box
// that cannot be shown answers as cancelled).
int AppMessageBox(const std::string& text, const std::string& caption, uint32_t flags);

// OK and Cancel with the question icon, caption QVFR003, the text through
// LocalizeMessage(text, true); the pressed button's id (kIdOk to go on).
int AskOkCancel(const std::string& text);

// Opens a document or web address with the desktop's opener (framework/system/shell_open.h); the
// result is not reported, as the callers ignore it.
void ShellOpen(const std::string& address);

// The running program's full path; empty when it cannot be read.
std::string GetModulePath();

// Writes every pair under root + keyPath: into the key's section of "__Config.ini" for the
// product family's application, else into the registry (WriteReg); true when all was written.
bool SaveRegistryValues(platform::RegRoot root, const std::string& keyPath,
                        const std::map<std::string, std::string>& values);

}  // namespace manager
