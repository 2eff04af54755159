// Paths that settings name: a setting holds a Windows or Linux path; a relative one lies below the
// installation folder.
#pragma once

#include <string>

namespace qvcrypt {

// The Linux path of the setting's value. CryptError when the setting is empty, or relative while
// the installation folder is not known.
std::string SettingPath(const char* settingName);

}  // namespace qvcrypt
