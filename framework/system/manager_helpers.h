// The manager's helpers that the base module and the manager share: message texts with their id,
// the information box, the application's registry keys (read and written, with the product
// family's "__Config.ini" in place of the registry, config/config_registry.h), the running
// program's folder and the communication proxy setting.
//
// The application name is the store's "SYS:BASE:APPNAM" (through g_SysInfo); the boxes go through
// the platform's user-interface seam. No state, no lock; the callers' threads must be registered
// with the store.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "framework/types/qv_property.h"

// A text shorter than 7 characters unchanged; otherwise its first 7 characters (the message id),
// one blank and LocalizeMessage(text, true).
std::string MessageWithCode(const std::string& text);

// An OK box with the information icon showing LocalizeMessage(text, true); the caption is passed
// through LocalizeMessage(caption, true) (an empty caption stays empty).
void ShowInfoMessage(const std::string& text, const std::string& caption);

// Windows' MessageBox flags and the id of OK, as the callers pass and compare them.
inline constexpr uint32_t kMbOk = 0x0;
inline constexpr uint32_t kMbOkCancel = 0x1;
inline constexpr uint32_t kMbIconQuestion = 0x20;
inline constexpr uint32_t kMbIconInformation = 0x40;
inline constexpr int kIdOk = 1;

// Shows the text exactly as passed, the caption through LocalizeMessage(caption, true) (an empty
// caption stays empty) and the flags' buttons and icon; returns the pressed button's id (a box
// that cannot be shown answers as cancelled).
int AppMessageBox(const std::string& text, const std::string& caption, uint32_t flags);

// OK and Cancel with the question icon, caption QVFR003, the text through
// LocalizeMessage(text, true); the pressed button's id (kIdOk to go on).
int AskOkCancel(const std::string& text);

// Every value of HKEY_LOCAL_MACHINE "SOFTWARE\ZRT\" + application name + "\" + subKey into out
// (name -> text); true when the key (or the file's section) was found.
bool ReadAppRegistry(const std::string& subKey, QVProperty& out);
bool ReadAppRegistryMap(const std::string& subKey, std::map<std::string, std::string>& out);

// Writes every pair as a text value under HKEY_LOCAL_MACHINE "SOFTWARE\ZRT\" + application
// name + "\" + subKey (the key made when absent), or into the product family's "__Config.ini";
// false when something could not be written.
bool WriteAppRegistryMap(const std::string& subKey,
                         const std::map<std::string, std::string>& values);

// Writes every pair under HKEY_LOCAL_MACHINE + keyPath, or into "__Config.ini" for the product
// family's application; true when everything was written.
bool SaveRegistryValuesHklm(const std::string& keyPath,
                            const std::map<std::string, std::string>& values);

// The running program's folder without its closing separator.
std::string GetProgramFolder();
// The path's part before its last "\" or "/"; the whole path when it has neither.
std::string FolderOfPath(const std::string& path);

// The value Proxy of the application's key Comm: "PROXYAUTO" when empty; "NONEPROXY" and
// "PROXYAUTO" as they are; three ";"-separated parts (address, port, password) with the
// password decoded by g_QVCrypt (TException with the message id QVFR048 without it); any other
// value unchanged.
std::string GetProxySetting();
