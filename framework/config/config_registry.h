// The registry reads of the Common unit, which the product family's own application serves from
// a plain file: when the store's text "SYS:BASE:APPNAM", lower-cased, is "quayview", a key is read
// from the file "__Config.ini" in the user's private temporary folder (platform::UserTempFolder)
// instead of the registry. The file is used only when it is a regular file that the user owns and
// that no one else can write; any other file counts as unreadable.
//
// The file is an INI text with one section per key, named by the root key as the 32-bit number
// in lower-case hexadecimal ("80000002" for HKEY_LOCAL_MACHINE, "80000001" for
// HKEY_CURRENT_USER), a backslash and the key path as the caller passes it; each name=value line
// stands for one value.
//
// None of these reads raises: a missing key, section or file gives false or the empty text.
// The store is reached through the module's store access (store_access.h). Without a loaded
// store, or on a thread the store refuses, the real registry is read.
#pragma once

#include <string>

#include "framework/config/registry_helpers.h"
#include "framework/types/qv_property.h"
#include "qvplatform/registry.h"

// With the file in force: false when the file cannot be read; otherwise every pair of the key's
// section is set into values (pairs already there stay unless overwritten) and the result is
// true, also when the section is absent. Otherwise ReadReg.
bool ReadConfigRegistryKey(platform::RegRoot root, const std::string& subkey,
                           RegistryValueMap& values);

// One value. With the file in force: the value of the first pair of the section whose name
// equals valueName ignoring ASCII letter case, or the empty text. Otherwise the value of that
// name (letter case ignored, as everywhere in the registry) read from the registry key, or the
// empty text.
std::string ReadConfigRegistryKey(platform::RegRoot root, const std::string& subkey,
                                  const std::string& valueName);

// Reads into a fresh map with the map form and sets every pair into record.
bool ReadConfigRegistryKey(platform::RegRoot root, const std::string& subkey, QVProperty& record);

// The same under HKEY_LOCAL_MACHINE.
bool ReadConfigMachineKey(const std::string& subkey, RegistryValueMap& values);
bool ReadConfigMachineKey(const std::string& subkey, QVProperty& record);

// Writes every pair as a text value of the key, in name order: with the file in force into the
// key's section of the file (created when missing; a file that exists but cannot be read is left
// alone and false comes back); otherwise WriteReg. True when everything was written.
bool SaveConfigRegistryValues(platform::RegRoot root, const std::string& subkey,
                              const RegistryValueMap& values);

// The installation folder of an application as stored: the value InstallPath of
// HKEY_LOCAL_MACHINE\SOFTWARE\ZRT\<appName>\Application read as above, or the empty text. The
// framework's one reader of it; only the store's loader, which runs before the store can name the
// product family, reads the registry alone (GetInstallPath).
std::string ReadApplicationInstallPath(const std::string& appName);

// The file's name in the user's private temporary folder.
inline constexpr char kTemporaryConfigFileName[] = "__Config.ini";
