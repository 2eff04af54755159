// Reading and writing a registry key as a whole map of values, and the installation folder of an
// application. Plain functions without state; they never throw for a missing or unreadable key
// (allocation failures aside) and report by their boolean result.
//
// Roots are the platform's 32-bit root keys (platform::kHKeyLocalMachine, kHKeyCurrentUser);
// key paths keep their Windows form ("SOFTWARE\ZRT\QvSdk\Application").
#pragma once

#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "framework/types/qv_property.h"
#include "qvplatform/ascii.h"
#include "qvplatform/registry.h"

// Orders registry value names as the registry compares them: ignoring ASCII letter case.
struct RegistryNameLess {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const {
    return platform::AsciiCompareNoCase(a, b) < 0;
  }
};

// A key's values by name; a look-up finds a value whatever the letter case of the name asked.
using RegistryValueMap = std::map<std::string, std::string, RegistryNameLess>;

// True when the key could be opened and every value was read. After the key opened, values is
// emptied and then holds every value of the key, whole whatever its length: text values up to
// their first zero byte, numbers (dword) as signed decimal text. A missing key gives false and
// leaves values as it was.
bool ReadReg(platform::RegRoot root, const std::string& subkey, RegistryValueMap& values);

// One value of the key as the map form shows it (letter case of the name ignored), in a single
// look-up of the registry; the empty text when the key or the value is missing or unreadable.
std::string ReadRegValue(platform::RegRoot root, const std::string& subkey,
                         const std::string& name);

// Several values of the key as ReadRegValue gives each, in the order of the names, from a single
// look-up of the registry (one look at the disk where one per value would take several).
std::vector<std::string> ReadRegValues(platform::RegRoot root, const std::string& subkey,
                                       std::initializer_list<std::string_view> names);

// Reads with the map form and sets every pair into record (fields of other names stay); returns
// the map form's result.
bool ReadReg(platform::RegRoot root, const std::string& subkey, QVProperty& record);

// Creates or opens the key and writes every pair as a text value, in name order; false when the
// key cannot be created or a write fails (the writing stops there).
bool WriteReg(platform::RegRoot root, const std::string& subkey, const RegistryValueMap& values);

// The installation folder of an application, with a closing "/". For "QuayView" (any letter
// case) the parent of the running program's folder; for any other name platform::InstallPathOf
// (the value InstallPath of HKEY_LOCAL_MACHINE\SOFTWARE\ZRT\<name>\Application, empty when it
// is missing or not an absolute folder, or the process's test installation while one is set).
// It reads the registry alone, since it locates the store before the store can be loaded.
std::string GetInstallPath(const std::string& appName);
