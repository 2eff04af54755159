// File-system look-ups of the module loader: the case-insensitive resolution of a path text, the
// program's own folder and the containment check of a loaded file. Private to the platform.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "qvplatform/paths.h"

namespace platform {

// The path of an existing file or folder that an absolute path text names, "\" and "/" alike:
// each component is taken as written when it exists, else the first case-insensitive match in
// byte order (logged as a warning). std::nullopt when a component matches nothing or the text is
// not absolute.
std::optional<std::string> ResolvePathNoCase(std::string_view path);

// ProgramFolder() comes from qvplatform/paths.h.
// The absolute path without ".", ".." or symbolic links (realpath); std::nullopt when the path
// does not exist.
std::optional<std::string> CanonicalPath(const std::string& path);

// True when a canonical path lies below a canonical folder (the folder itself does not count).
bool IsInsideFolder(std::string_view canonical_path, std::string_view canonical_folder);

}  // namespace platform
