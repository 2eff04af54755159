// The manager's helpers that the base module and the manager share: message texts with their id,
// the information box, the application's registry keys (read and written, with the product
// family's "__Config.ini" in place of the registry, config/config_registry.h), the running
// program's folder and the communication proxy setting.
//
// The application name is the store's "SYS:BASE:APPNAM" (through g_SysInfo); the boxes go through
// the platform's user-interface seam. No state, no lock; the callers' threads must be registered
// with the store.
#pragma once

#include <map>
#include <string>

#include "framework/types/qv_property.h"

// A text shorter than 7 characters unchanged; otherwise its first 7 characters (the message id),
// one blank and LocalizeMessage(text, true).
std::string MessageWithCode(const std::string& text);

// An OK box with the information icon showing LocalizeMessage(text, true); the caption is passed
// through LocalizeMessage(caption, true) (an empty caption stays empty).
void ShowInfoMessage(const std::string& text, const std::string& caption);

// Every value of HKEY_LOCAL_MACHINE "SOFTWARE\ZRT\" + application name + "\" + subKey into out
// (name -> text); true when the key (or the file's section) was found.
bool ReadAppRegistry(const std::string& subKey, QVProperty& out);
bool ReadAppRegistryMap(const std::string& subKey, std::map<std::string, std::string>& out);

// Writes every pair as a text value under HKEY_LOCAL_MACHINE "SOFTWARE\ZRT\" + application
// name + "\" + subKey (the key made when absent), or into the product family's "__Config.ini";
// false when something could not be written.
bool WriteAppRegistryMap(const std::string& subKey,
                         const std::map<std::string, std::string>& values);

// A box with the question icon and the buttons OK and Cancel showing LocalizeMessage(text, true),
// captioned with the text of "QVFR003"; 1 when OK was pressed, else 2.
int AskOkCancel(const std::string& text);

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
// password decoded by g_QVCrypt (TException "QVCrypt is not loaded." without it); any other
// value unchanged.
std::string GetProxySetting();
