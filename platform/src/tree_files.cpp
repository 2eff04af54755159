#include "tree_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>
#include <vector>

#include "fd_io.h"
#include "folder_names.h"
#include "qvplatform/log.h"
#include "qvplatform/paths.h"
#include "qvplatform/private_file.h"
#include "qvplatform/unique_fd.h"

namespace platform::tree_files {
namespace {

// A folder made, or a link removed, that is replaced again by someone else before it is opened is
// tried this often before the call gives up.
constexpr int kAttempts = 3;

// An open folder of the tree and its path, for error texts and letter-case look-ups.
struct OpenFolder {
  UniqueFd fd;
  std::string path;  // with a closing "/"
};

// The components of a path below a root; false when it is empty or absolute or holds "." or "..".
bool SplitRelative(std::string_view relative, std::vector<std::string>* parts) {
  const std::string text = ToLinuxPath(relative);
  if (text.empty() || text.front() == '/') return false;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('/', start);
    if (end == std::string::npos) end = text.size();
    std::string part = text.substr(start, end - start);
    if (part == "." || part == "..") return false;
    if (!part.empty()) parts->push_back(std::move(part));
    start = end + 1;
  }
  return !parts->empty();
}

// The name to use for `name` in the open folder: the name itself when an entry of that name is
// there (whatever it is), else the first entry that equals it with ASCII letters folded, else the
// name itself (a new entry takes the case of the text).
std::string NameInFolder(const OpenFolder& folder, const std::string& name) {
  struct stat st;
  if (::fstatat(folder.fd.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 || errno != ENOENT) {
    return name;
  }
  struct stat folder_stat;
  if (::fstat(folder.fd.get(), &folder_stat) != 0) return name;
  return folder_names::FirstCaseInsensitiveMatch(folder.path, folder_stat, name).value_or(name);
}

// Opens the sub-folder `wanted` of `parent` without following a link: made when missing, made in
// place of a link.
FsStatus OpenSubFolder(const OpenFolder& parent, const std::string& wanted, OpenFolder* out) {
  const std::string name = NameInFolder(parent, wanted);
  const std::string path = parent.path + name;
  const int dir = parent.fd.get();
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    UniqueFd fd(::openat(dir, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (fd.valid()) {
      *out = {std::move(fd), path + "/"};
      return {};
    }
    const int open_error = errno;
    struct stat st;
    if (::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno != ENOENT) return ErrnoStatus("cannot inspect", path, errno);
      if (::mkdirat(dir, name.c_str(), 0777) != 0 && errno != EEXIST) {
        return ErrnoStatus("cannot create the folder", path, errno);
      }
      continue;
    }
    if (S_ISLNK(st.st_mode)) {
      if (::unlinkat(dir, name.c_str(), 0) != 0 && errno != ENOENT) {
        return ErrnoStatus("cannot remove the symbolic link", path, errno);
      }
      LogWarning("removed the symbolic link \"" + path + "\" where a folder belongs");
      continue;
    }
    if (!S_ISDIR(st.st_mode)) return FsStatus::Error("\"" + path + "\" exists and is not a folder");
    return ErrnoStatus("cannot open the folder", path, open_error);
  }
  return FsStatus::Error("\"" + path + "\" changed each time it was made");
}

// The open root and then each folder of `parts` up to (not including) `end`.
FsStatus OpenFolders(std::string_view root, const std::vector<std::string>& parts, size_t end,
                     OpenFolder* out) {
  OpenFolder folder;
  folder.path = WithClosingSeparator(ResolvePath(root));
  folder.fd = UniqueFd(::open(folder.path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!folder.fd.valid()) return ErrnoStatus("cannot open the folder", folder.path, errno);
  for (size_t i = 0; i < end; ++i) {
    OpenFolder next;
    if (FsStatus status = OpenSubFolder(folder, parts[i], &next); !status.ok()) return status;
    folder = std::move(next);
  }
  *out = std::move(folder);
  return {};
}

FsStatus NotBelowRoot(std::string_view root, std::string_view relative) {
  return FsStatus::Error("\"" + std::string(relative) + "\" is not a path below \"" +
                         std::string(root) + "\"");
}

// Writes the temporary file `temporary` of the open folder and renames it over `name`.
FsStatus WriteAndRename(const OpenFolder& folder, const std::string& temporary,
                        const std::string& name, std::string_view contents, int mode) {
  const int dir = folder.fd.get();
  const std::string temporary_path = folder.path + temporary;
  UniqueFd file(::openat(dir, temporary.c_str(),
                         O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                         mode >= 0 ? 0600 : 0666));
  if (!file.valid()) return ErrnoStatus("cannot create", temporary_path, errno);
  // Explicit bits are applied exactly, whatever the umask; the file was opened no wider than 0600.
  if (mode >= 0) {
    if (const int error = SetOpenFileMode(file.get(), mode)) {
      return ErrnoStatus("cannot set the permissions of", temporary_path, error);
    }
  }
  if (const int error = fd_io::WriteAll(file.get(), contents)) {
    return ErrnoStatus("cannot write", temporary_path, error);
  }
  if (::fsync(file.get()) != 0) return ErrnoStatus("cannot flush", temporary_path, errno);
  if (const int error = file.Close()) return ErrnoStatus("cannot write", temporary_path, error);
  if (::renameat(dir, temporary.c_str(), dir, name.c_str()) != 0) {
    return ErrnoStatus("cannot rename \"" + temporary_path + "\" to", folder.path + name, errno);
  }
  return {};
}

}  // namespace

FsStatus CreateFolder(std::string_view root, std::string_view relative) {
  std::vector<std::string> parts;
  if (!SplitRelative(relative, &parts)) return NotBelowRoot(root, relative);
  OpenFolder folder;
  return OpenFolders(root, parts, parts.size(), &folder);
}

FsStatus WriteFile(std::string_view root, std::string_view relative, std::string_view contents,
                   int mode) {
  std::vector<std::string> parts;
  if (!SplitRelative(relative, &parts)) return NotBelowRoot(root, relative);
  OpenFolder folder;
  if (FsStatus status = OpenFolders(root, parts, parts.size() - 1, &folder); !status.ok()) {
    return status;
  }
  const std::string name = NameInFolder(folder, parts.back());
  if (mode < 0) {
    struct stat st;
    if (::fstatat(folder.fd.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(st.st_mode)) {
      mode = static_cast<int>(st.st_mode & 07777);
    }
  }
  static std::atomic<unsigned> counter{0};
  const std::string temporary =
      "." + name + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
  FsStatus status = WriteAndRename(folder, temporary, name, contents, mode);
  if (!status.ok()) (void)::unlinkat(folder.fd.get(), temporary.c_str(), 0);
  return status;
}

}  // namespace platform::tree_files
