// The settings file of the installation: named settings, each a list of records, in the packet
// text form of QVIniPlus, enciphered in the crypto binding's data-file format, at the root folder
// followed by "SysProp\formats\settings.dat". The business module only reads it; the base module
// writes it.
//
// Every call reads and deciphers the whole file anew into a fresh QVIniPlus (nothing is cached),
// so a change written by the base module is seen at the next call.
//
// Needs the module started: the root folder in the store ("SYS:LOCALFILE:ROOTDIR") and the
// module's crypto binding g_QVCrypt; without the binding the calls raise TException
// with the message id QVFR048 (the crypto module is not loaded).
//
// Failures: a missing file is created empty by the crypto binding (its missing folders first) and
// every setting reads as absent; a file that cannot be read raises the binding's TException ("read file error:" + path),
// as does content that does not decipher to text. Store failures pass as the store's TException.
//
// Threads: no lock and no shared state; concurrent readers each work on their own packet.
#pragma once

#include <string>

#include "framework/config/qv_ini_plus.h"
#include "framework/types/qv_property.h"
#include "framework/types/qv_property_vector.h"

// The file's place under the installation root folder.
inline constexpr char kSettingsFileRelativePath[] = "SysProp\\formats\\settings.dat";

// Empties settings, then reads the whole file into it.
void LoadSettings(QVIniPlus& settings);
// out becomes the records of the named setting (none when it is absent).
void GetSettingRecords(const std::string& setting, QVPropertyVector& out);
// out becomes the first record of the setting, or stays empty when there is none.
void GetSetting(const std::string& setting, QVProperty& out);
// The field of the setting's first record; empty when the setting, the record or the field is
// absent. Later records are not looked at.
std::string GetSettingValue(const std::string& setting, const std::string& field);

// The writers (the base module's): each loads the whole file, changes it and writes it back
// whole with SaveSettings; errors of reading and writing pass as TException.
//
// Sets one field in the first record of the setting (the record is made when absent).
void SetSettingValue(const std::string& setting, const std::string& field,
                     const std::string& value);
// The setting holds this one record afterwards.
void SetSetting(const std::string& setting, const QVProperty& record);
// The setting holds exactly these records afterwards (made when absent).
void SetSettingRecords(const std::string& setting, const QVPropertyVector& records);
// Writes the text form of settings, enciphered, over the file.
void SaveSettings(const QVIniPlus& settings);
