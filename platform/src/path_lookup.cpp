/*
 * Turns path texts into the names found on disk and tests whether one lies below another.
 * ResolvePathNoCase walks an absolute text from the root and reads a folder only where lstat
 * misses the written name. IsInsideFolder compares text without touching the disk, so both of its
 * arguments must come from CanonicalPath; a ".." or a symbolic link left in them would defeat the
 * comparison.
 */
#include "path_lookup.h"

#include <dirent.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "qvplatform/ascii.h"
#include "qvplatform/log.h"

namespace platform {
namespace {

// The first entry of a folder whose name equals `name` but for ASCII letter case, in byte order.
std::optional<std::string> FindEntryNoCase(const std::string& folder, std::string_view name) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return std::nullopt;
  std::optional<std::string> best;
  while (const dirent* entry = ::readdir(dir)) {
    std::string_view candidate(entry->d_name);
    if (!AsciiEqualNoCase(candidate, name)) continue;
    // readdir keeps no fixed order, so the whole folder is read: of "Data" and "DATA" the latter
    // wins, as "A" sorts before "a".
    if (!best || candidate < std::string_view(*best)) best = std::string(candidate);
  }
  ::closedir(dir);
  return best;
}

}  // namespace

std::optional<std::string> ResolvePathNoCase(std::string_view path) {
  std::string text(path);
  for (char& c : text) {
    if (c == '\\') c = '/';
  }
  if (text.empty() || text.front() != '/') return std::nullopt;

  std::string resolved = "/";
  bool changed_case = false;
  size_t start = 1;
  // With "/Opt//x/" the components are "Opt", an empty one, "x" and another empty one; the empty
  // ones are skipped, which gives "/Opt/x".
  while (start <= text.size()) {
    size_t end = text.find('/', start);
    if (end == std::string::npos) end = text.size();
    const std::string_view component = std::string_view(text).substr(start, end - start);
    start = end + 1;
    if (component.empty()) continue;
    if (resolved.back() != '/') resolved.push_back('/');
    std::string candidate = resolved + std::string(component);
    struct stat st;
    if (::lstat(candidate.c_str(), &st) != 0) {
      // Another error, such as a denied search, does not prove the written name absent, so no
      // other spelling is tried.
      if (errno != ENOENT || component == "." || component == "..") return std::nullopt;
      std::optional<std::string> match = FindEntryNoCase(resolved, component);
      if (!match) return std::nullopt;
      candidate = resolved + *match;
      changed_case = true;
    }
    resolved = std::move(candidate);
  }
  if (changed_case) {
    LogWarning("path \"" + std::string(path) + "\" resolved case-insensitively to \"" + resolved +
               "\"");
  }
  return resolved;
}

std::optional<std::string> CanonicalPath(const std::string& path) {
  char* canonical = ::realpath(path.c_str(), nullptr);
  if (canonical == nullptr) return std::nullopt;
  std::string result(canonical);
  ::free(canonical);
  return result;
}

bool IsInsideFolder(std::string_view canonical_path, std::string_view canonical_folder) {
  while (!canonical_folder.empty() && canonical_folder.back() == '/') {
    canonical_folder.remove_suffix(1);
  }
  // The "/" test keeps "/opt/qvx/a" out of "/opt/qv".
  return canonical_path.size() > canonical_folder.size() + 1 &&
         canonical_path.substr(0, canonical_folder.size()) == canonical_folder &&
         canonical_path[canonical_folder.size()] == '/';
}

}  // namespace platform
