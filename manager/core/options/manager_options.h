// The manager's settings in the registry: the installation folder, the log folder below it, the
// port of the local request service and the named options under
// HKEY_LOCAL_MACHINE\SOFTWARE\ZRT\<application>\Options.
//
// Nothing is cached: every call reads the key afresh, so a value the settings form changes counts
// at the next call. An absent key or value reads as the empty text; a write that fails is silent
// (the next read shows the old value). No function raises, and any thread may call them.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "framework/types/qv_string.h"

namespace manager {

// The application name under which the manager keeps its keys.
inline constexpr char kManagerAppName[] = "QVSDK";

// Option names shared by the manager's units.
inline constexpr char kOptServiceType[] = "ServiceType";
inline constexpr char kOptSaveLog[] = "SaveLog";
inline constexpr char kOptSaveComLog[] = "SaveComLog";
inline constexpr char kOptIPAddressCheck[] = "IPAddressCheck";
inline constexpr char kOptIPCheckList[] = "IPCheckList";
inline constexpr char kOptLockPwdSet[] = "LockPwdSet";
inline constexpr char kOptAutoLock[] = "AutoLock";
inline constexpr char kOptAutoLockTime[] = "AutoLockTime";
inline constexpr char kOptPlugInFile[] = "PlugInFile";
inline constexpr char kOptPluginIntalled[] = "PluginIntalled";
inline constexpr char kOptRunInfo[] = "RunInfo";
inline constexpr char kOptRunStatus[] = "RunStatus";
inline constexpr char kOptServicePort[] = "ServicePort";

// "SOFTWARE\ZRT\" + application + "\Application" and "...\Options".
std::string ApplicationKey(const std::string& appName);
std::string OptionsKey(const std::string& appName);

// The value InstallPath of the application key as stored (a closing separator included); empty
// when the application name is empty (the registry is then not read) or the value is absent.
QVString ReadInstallPath(const QVString& appName);

// ReadInstallPath + "Log\", the folder (with missing parents) created when it does not exist;
// empty, and nothing created, when there is no install path.
QVString GetLogFolder(const QVString& appName);

// The option ServicePort of the application; empty when absent.
QVString GetServicePort(const QVString& appName);
// Stores the port text without blanks at both ends as ServicePort of the application.
void SetServicePort(const QVString& appName, const QVString& port);

// Stores value under name in the Options key of "QVSDK" (the key is created when missing).
void SetOption(const QVString& name, const QVString& value);

// The option's text as stored, blanks included; empty when absent. With storeDefault set, a value
// that is empty once blanks are removed is replaced: the default is stored and returned. Without
// it the default plays no part.
QVString GetOption(const QVString& name, bool storeDefault, const QVString& defaultValue);
// Several options as GetOption reads each (no default stored), in the order of the names, from a
// single look-up of the registry.
std::vector<QVString> GetOptions(std::initializer_list<std::string_view> names);

// Whether the option SaveLog switches the communication log on: exactly "TRUE"; an absent value
// leaves it off.
bool SaveLogOption();

// The key of the encrypted lock-settings file that the lock forms read and write: the setting
// ManagerLockFileKey (qvplatform/settings.h).
std::string LockSettingsKey();

}  // namespace manager
