/*
 * Resolves paths through the file system, then tests containment on text alone, so both arguments
 * must already be canonical.
 */
#include "canonical_path.h"

#include <stdlib.h>

namespace platform {

std::optional<std::string> CanonicalPath(const std::string& path) {
  char* canonical = ::realpath(path.c_str(), nullptr);
  if (canonical == nullptr) return std::nullopt;
  std::string result(canonical);
  ::free(canonical);
  return result;
}

bool IsInsideFolder(std::string_view canonical_path, std::string_view canonical_folder) {
  // The root "/" becomes empty here, so "/etc" still counts as below it.
  while (!canonical_folder.empty() && canonical_folder.back() == '/') {
    canonical_folder.remove_suffix(1);
  }
  // The size test guards the index; the separator test keeps "/a/bcd" out of "/a/b".
  return canonical_path.size() > canonical_folder.size() + 1 &&
         canonical_path.substr(0, canonical_folder.size()) == canonical_folder &&
         canonical_path[canonical_folder.size()] == '/';
}

}  // namespace platform
