#include "qvplatform/paths.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <vector>

#include "qvplatform/ascii.h"
#include "qvplatform/log.h"
#include "qvplatform/unique_fd.h"
#include "folder_names.h"

namespace platform {
namespace {

bool EntryExists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

// The first entry of `folder` (in byte order) equal to `name` with ASCII letters folded.
// folder_stat: the folder's stat() when the caller has it.
std::optional<std::string> FirstCaseInsensitiveMatch(const std::string& folder,
                                                     std::string_view name,
                                                     const struct stat* folder_stat = nullptr) {
  struct stat st;
  if (folder_stat == nullptr) {
    if (::stat(folder.c_str(), &st) != 0) return std::nullopt;
    folder_stat = &st;
  }
  return folder_names::FirstCaseInsensitiveMatch(folder, *folder_stat, name);
}

std::vector<std::string_view> SplitComponents(std::string_view path) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    if (end > start) parts.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

size_t LastSeparator(std::string_view path) { return path.find_last_of("\\/"); }

char SeparatorOf(std::string_view path) {
  const size_t at = LastSeparator(path);
  return at == std::string_view::npos ? '/' : path[at];
}

}  // namespace

std::string ToLinuxPath(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c == '\\') c = '/';
  }
  return out;
}

std::string ResolvePath(std::string_view text) {
  const std::string exact = ToLinuxPath(text);
  if (exact.empty() || EntryExists(exact)) return exact;

  std::string out = exact.front() == '/' ? "/" : "";
  const std::vector<std::string_view> parts = SplitComponents(exact);
  // Most often only the last component is missing (a file looked for that is not there). When
  // its folder exists as written, which a stat() of it proves of every component up to it, the
  // walk starts at the last component.
  size_t first = 0;
  struct stat folder_stat;
  const struct stat* known_folder = nullptr;
  if (parts.size() >= 2) {
    std::string folder = out;
    for (size_t i = 0; i + 1 < parts.size(); ++i) folder.append(parts[i]).push_back('/');
    if (::stat(folder.c_str(), &folder_stat) == 0 && S_ISDIR(folder_stat.st_mode)) {
      out = std::move(folder);
      first = parts.size() - 1;
      known_folder = &folder_stat;
    }
  }
  bool changed = false;
  bool missing = false;  // a component matched nothing: the rest keeps the text's case
  for (size_t i = first; i < parts.size(); ++i) {
    std::string candidate = out + std::string(parts[i]);
    if (!missing && !EntryExists(candidate)) {
      const int lstat_error = errno;
      std::optional<std::string> match;
      if (lstat_error == ENOENT) {
        match = FirstCaseInsensitiveMatch(out.empty() ? "." : out, parts[i],
                                          i == first ? known_folder : nullptr);
      }
      if (match) {
        candidate = out + *match;
        changed = true;
      } else {
        missing = true;
      }
    }
    out = std::move(candidate);
    if (i + 1 < parts.size()) out.push_back('/');
  }
  if (exact.back() == '/' && (out.empty() || out.back() != '/')) out.push_back('/');
  if (changed) {
    LogWarning("path \"" + std::string(text) + "\" resolved to \"" + out + "\" by letter case");
  }
  return out;
}

std::string_view PathFileName(std::string_view path) {
  const size_t at = LastSeparator(path);
  return at == std::string_view::npos ? path : path.substr(at + 1);
}

std::string_view PathFolder(std::string_view path) {
  const size_t at = LastSeparator(path);
  return at == std::string_view::npos ? std::string_view() : path.substr(0, at + 1);
}

std::string_view PathExtension(std::string_view path) {
  const std::string_view name = PathFileName(path);
  const size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return {};
  return name.substr(dot);
}

std::string WithClosingSeparator(std::string_view path) {
  std::string out(path);
  if (!out.empty() && !IsPathSeparator(out.back())) out.push_back(SeparatorOf(path));
  return out;
}

std::string JoinPath(std::string_view folder, std::string_view name) {
  if (folder.empty()) return std::string(name);
  while (!name.empty() && IsPathSeparator(name.front())) name.remove_prefix(1);
  return WithClosingSeparator(folder).append(name);
}

bool PathsEqual(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (IsPathSeparator(a[i]) && IsPathSeparator(b[i])) continue;
    if (ToAsciiLower(a[i]) != ToAsciiLower(b[i])) return false;
  }
  return true;
}

std::string ProgramPath() {
  std::string buffer(256, '\0');
  for (;;) {
    const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n < 0) {
      LogError(ErrnoStatus("cannot read the program's path", "/proc/self/exe", errno).error());
      return {};
    }
    if (static_cast<size_t>(n) < buffer.size()) {
      buffer.resize(static_cast<size_t>(n));
      break;
    }
    buffer.resize(buffer.size() * 2);
  }
  return buffer;
}

std::string ProgramFolder() {
  const std::string path = ProgramPath();
  return path.empty() ? path : std::string(PathFolder(path));
}

namespace {

// The folder `path` (with its closing "/"), created 0700 when missing, checked private: refused
// when it is a symbolic link or not a folder, when another user owns it, or when others can write
// it; read and exec bits of others on a folder the user owns are removed. `what` names it in the
// reasons.
FsStatus PrivateUserFolder(const std::string& path, const std::string& what) {
  if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
    return ErrnoStatus("cannot create the " + what, path, errno);
  }
  // Checked on the open folder itself, so that nothing can be swapped in between check and use;
  // opened without the closing "/", which would make the kernel follow a symbolic link.
  const std::string unslashed = path.substr(0, path.size() - 1);
  const UniqueFd folder_fd(
      ::open(unslashed.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  const int fd = folder_fd.get();
  if (fd < 0) {
    if (errno == ELOOP || errno == ENOTDIR) {
      struct stat link;
      const bool is_link = ::lstat(unslashed.c_str(), &link) == 0 && S_ISLNK(link.st_mode);
      return FsStatus::Error(what + " \"" + path + "\"" +
                             (is_link ? " is a symbolic link" : " is not a folder"));
    }
    return ErrnoStatus("cannot open the " + what, path, errno);
  }
  struct stat st;
  if (::fstat(fd, &st) != 0) return ErrnoStatus("cannot read the " + what, path, errno);
  if (st.st_uid != ::geteuid()) {
    return FsStatus::Error(what + " \"" + path + "\" belongs to another user (uid " +
                           std::to_string(st.st_uid) + ")");
  }
  if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    return FsStatus::Error(what + " \"" + path + "\" can be written by other users");
  }
  if ((st.st_mode & 0077) != 0 && ::fchmod(fd, 0700) != 0) {
    return ErrnoStatus("cannot make the " + what + " private", path, errno);
  }
  return FsStatus();
}

// Creates the missing folders of the absolute path `folder` (closing "/"), each 0700.
FsStatus CreateMissingFolders(const std::string& folder, const std::string& what) {
  for (size_t slash = folder.find('/', 1); slash != std::string::npos;
       slash = folder.find('/', slash + 1)) {
    const std::string part = folder.substr(0, slash);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
      return ErrnoStatus("cannot create the " + what, part, errno);
    }
  }
  return FsStatus();
}

}  // namespace

FsStatus UserTempFolder(std::string* folder) {
  std::string path;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && runtime[0] == '/') {
    path = JoinPath(runtime, "qvsdk/");
  } else {
    path = "/tmp/qvsdk-" + std::to_string(::geteuid()) + "/";
  }
  FsStatus status = PrivateUserFolder(path, "temporary folder");
  if (status.ok()) *folder = std::move(path);
  return status;
}

FsStatus UserDataFolder(std::string* folder) {
  std::string base;
  if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && data[0] == '/') {
    base = WithClosingSeparator(data);
  } else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
    base = WithClosingSeparator(home) + ".local/share/";
  } else {
    return FsStatus::Error("no data folder: neither XDG_DATA_HOME nor HOME is an absolute path");
  }
  const std::string what = "data folder";
  FsStatus status = CreateMissingFolders(base, what);
  std::string path = base + "qvsdk/";
  if (status.ok()) status = PrivateUserFolder(path, what);
  if (status.ok()) *folder = std::move(path);
  return status;
}

}  // namespace platform
