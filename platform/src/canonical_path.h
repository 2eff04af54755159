// Canonical paths and the containment check of the module loader. Private to the platform.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The absolute path without ".", ".." or symbolic links (realpath); std::nullopt when the path
// does not exist.
std::optional<std::string> CanonicalPath(const std::string& path);

// True when a canonical path lies below a canonical folder (the folder itself does not count).
bool IsInsideFolder(std::string_view canonical_path, std::string_view canonical_folder);

}  // namespace platform
