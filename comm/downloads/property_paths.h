// File names that come from the host (collect-file headers, download lists) or from a caller and
// are stored or read below the installation's "SysProp\" folder. A name must stay below that
// folder: empty names, absolute paths ("\" or "/" first), drive letters ("X:"), ".." components
// and control characters are refused with QVCM196 and the name.
#pragma once

#include <string>

#include "qvplatform/file_system.h"

namespace qvcom {

inline constexpr char kPropertyFolder[] = "SysProp\\";

// Every "/" replaced by "\".
std::string ToBackslashes(std::string text);

// The name with "\" separators; TException QVCM196 when it would leave the folder.
std::string CheckedPropertyName(const std::string& name);

// Creates, below the base folder, every folder that the relative name passes through (never its
// last component); a folder that exists is fine. False at the first folder that cannot be made.
bool MakeDirs(platform::FileSystem& files, const std::string& baseFolder,
              const std::string& relativeName);

}  // namespace qvcom
