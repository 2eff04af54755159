/*
 * Implements the FileSystem interface on POSIX calls and reports failures as FsStatus. Existence
 * checks, metadata queries and ordinary file reads try the path as written and resolve its letter
 * case only when nothing is there; creating, changing, removing and listing resolve it first.
 * ReadPrivateFile takes the path exactly as given, and the two tree operations go to tree_files.
 * FileSystem::WriteFile is composed from the interface's own WriteNewFile, RenameFile and
 * DeleteFile.
 */
#include "qvplatform/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>

#include "fd_io.h"
#include "qvplatform/paths.h"
#include "qvplatform/private_file.h"
#include "qvplatform/unique_fd.h"
#include "tree_files.h"

namespace platform {
namespace {

// Appends everything up to the end of the file; 0 or the errno of the failing read.
int ReadToEnd(int fd, std::string* data) {
  char buffer[64 * 1024];
  for (;;) {
    // Reads until the end is met rather than up to a known size, so a file that reports size 0, as
    // many under /proc do, is still read whole.
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) return 0;
    data->append(buffer, static_cast<size_t>(n));
  }
}

// Runs `attempt` (a system call on a path: true when it succeeded, errno set when not) on the path
// as written and, when no entry is there, once more on ResolvePath's form of it if that differs
// (some component exists in another letter case). Returns the path last tried, for the caller's
// error text, with errno as that attempt left it. For calls that create nothing: the result is
// the one of the resolved path, while the common road (the path exists as written) is spared
// the resolution's own look-ups. A call that may create an entry must resolve first, so that it
// reaches an existing entry of another letter case rather than making a second one.
template <typename Attempt>
std::string OnPathAsFound(std::string_view path, Attempt attempt) {
  std::string exact = ToLinuxPath(path);
  // Only ENOENT earns a second try; another error, such as EACCES, is already the answer for this
  // path.
  if (attempt(exact) || errno != ENOENT) return exact;
  std::string resolved = ResolvePath(path);
  if (resolved == exact) {
    // ResolvePath makes look-ups of its own that may change errno, so the first attempt's error is
    // put back for the caller.
    errno = ENOENT;
    return exact;
  }
  attempt(resolved);
  return resolved;
}

// Records why the file was refused and hands the status back, so that each refusal is one return
// statement. The error stays 0 where a rule refused the file and not a system call.
FsStatus Refuse(PrivateFile* file, PrivateFileRefusal refusal, FsStatus status, int error = 0) {
  file->refusal = refusal;
  file->error = error;
  return status;
}

// Keeps the descriptor open, so reads stay on the same file even if its path is renamed or
// replaced meanwhile. The path serves only the error texts.
class PosixRegularFile final : public RegularFile {
 public:
  PosixRegularFile(UniqueFd fd, uint64_t size, std::string path)
      : fd_(std::move(fd)), size_(size), path_(std::move(path)) {}

  // The size found at opening; it does not follow later growth or truncation.
  uint64_t Size() const override { return size_; }

  FsStatus Read(uint64_t offset, size_t length, std::string* contents) override {
    // ReadRange passes the offset with each pread and leaves the descriptor's position alone, so
    // reads may come in any order.
    if (const int error = fd_io::ReadRange(fd_.get(), offset, length, contents)) {
      return ErrnoStatus("cannot read", path_, error);
    }
    return {};
  }

 private:
  UniqueFd fd_;
  uint64_t size_;
  std::string path_;
};

class PosixFileSystem final : public FileSystem {
 public:
  // stat follows links, so a link whose target is gone does not exist here. Every other failure,
  // such as a parent folder that may not be searched, also gives false.
  bool Exists(std::string_view path) override {
    struct stat st;
    bool found = false;
    OnPathAsFound(path, [&](const std::string& real) {
      // The assignment both tells OnPathAsFound whether to retry and keeps the outcome for the
      // return below.
      return found = ::stat(real.c_str(), &st) == 0;
    });
    return found;
  }

  bool IsFolder(std::string_view path) override {
    struct stat st;
    bool found = false;
    OnPathAsFound(path,
                  [&](const std::string& real) { return found = ::stat(real.c_str(), &st) == 0; });
    // S_ISDIR is evaluated only after a successful stat, since st is not filled otherwise. A link
    // to a folder counts as a folder.
    return found && S_ISDIR(st.st_mode);
  }

  // Uses lstat, so a link is reported as a link whatever it points to.
  FsStatus KindOf(std::string_view path, EntryKind* kind) override {
    struct stat st;
    bool found = false;
    const std::string real = OnPathAsFound(
        path, [&](const std::string& tried) { return found = ::lstat(tried.c_str(), &st) == 0; });
    if (!found) {
      // ENOTDIR means that a component before the last is no folder, as in "file.txt/x", so
      // nothing can exist there either. Both cases are a successful answer, kMissing, not an
      // error.
      if (errno != ENOENT && errno != ENOTDIR) return ErrnoStatus("cannot inspect", real, errno);
      *kind = EntryKind::kMissing;
      return {};
    }
    *kind = S_ISREG(st.st_mode)   ? EntryKind::kFile
            : S_ISDIR(st.st_mode) ? EntryKind::kFolder
            : S_ISLNK(st.st_mode) ? EntryKind::kLink
                                  : EntryKind::kOther;
    return {};
  }

  FsStatus OpenRegularFile(std::string_view path, std::unique_ptr<RegularFile>* file) override {
    UniqueFd fd;
    const std::string real = OnPathAsFound(path, [&](const std::string& tried) {
      // O_NONBLOCK: a FIFO is refused below, never waited on.
      fd = UniqueFd(::open(tried.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
      return fd.valid();
    });
    if (!fd.valid()) {
      // With O_NOFOLLOW, open fails with ELOOP when the last component is a link; links in earlier
      // components are still followed.
      if (errno == ELOOP) return FsStatus::Error("\"" + real + "\" is a symbolic link");
      return ErrnoStatus("cannot open", real, errno);
    }
    struct stat st;
    // Inspects the open descriptor rather than the path, so the file checked is the very one that
    // is read later.
    if (::fstat(fd.get(), &st) != 0) return ErrnoStatus("cannot inspect", real, errno);
    if (!S_ISREG(st.st_mode)) return FsStatus::Error("\"" + real + "\" is not a regular file");
    *file =
        std::make_unique<PosixRegularFile>(std::move(fd), static_cast<uint64_t>(st.st_size), real);
    return {};
  }

  FsStatus CreateFolderInTree(std::string_view root, std::string_view relative) override {
    return tree_files::CreateFolder(root, relative);
  }

  FsStatus WriteFileInTree(std::string_view root, std::string_view relative,
                           std::string_view contents, int mode) override {
    return tree_files::WriteFile(root, relative, contents, mode);
  }

  // Unlike OpenRegularFile this follows links.
  FsStatus ReadFile(std::string_view path, std::string* contents) override {
    UniqueFd fd;
    const std::string real = OnPathAsFound(path, [&](const std::string& tried) {
      fd = UniqueFd(::open(tried.c_str(), O_RDONLY | O_CLOEXEC));
      return fd.valid();
    });
    if (!fd.valid()) return ErrnoStatus("cannot open", real, errno);
    // Collected locally, so the caller's string is unchanged when a read fails.
    std::string data;
    if (const int error = ReadToEnd(fd.get(), &data))
      return ErrnoStatus("cannot read", real, error);
    *contents = std::move(data);
    return {};
  }

  FsStatus ReadFileRange(std::string_view path, uint64_t offset, size_t length,
                         std::string* contents) override {
    UniqueFd fd;
    const std::string real = OnPathAsFound(path, [&](const std::string& tried) {
      fd = UniqueFd(::open(tried.c_str(), O_RDONLY | O_CLOEXEC));
      return fd.valid();
    });
    if (!fd.valid()) return ErrnoStatus("cannot open", real, errno);
    std::string data;
    // A range past the end is no error: of a 10-byte file, offset 8 and length 5 give 2 bytes, and
    // offset 10 gives an empty string.
    if (const int error = fd_io::ReadRange(fd.get(), offset, length, &data)) {
      return ErrnoStatus("cannot read", real, error);
    }
    *contents = std::move(data);
    return {};
  }

  // Opens first and then checks the descriptor for kind, owner, mode and size, in that order,
  // before any content is read. Once the inspection succeeds, file->info stays filled even when a
  // later check refuses the file.
  FsStatus ReadPrivateFile(std::string_view path, const PrivateFileRule& rule,
                           PrivateFile* file) override {
    using R = PrivateFileRefusal;
    *file = PrivateFile();
    const std::string real(path);
    // O_NONBLOCK: a FIFO put in the file's place is refused, not waited on.
    const UniqueFd fd(::open(real.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!fd.valid()) {
      // Copied at once, because building the message may change errno and the value is needed
      // twice.
      const int error = errno;
      return Refuse(file, R::kCannotOpen, ErrnoStatus("cannot open", real, error), error);
    }
    if (::fstat(fd.get(), &file->info) != 0) {
      const int error = errno;
      return Refuse(file, R::kCannotInspect, ErrnoStatus("cannot inspect", real, error), error);
    }
    const struct stat& st = file->info;
    if (!S_ISREG(st.st_mode)) {
      return Refuse(file, R::kNotRegular, FsStatus::Error("\"" + real + "\" is not a file"));
    }
    // The owner must be the effective user; root is accepted as well only when the rule says so.
    if (st.st_uid != ::geteuid() && !(rule.root_may_own && st.st_uid == 0)) {
      return Refuse(file, R::kForeignOwner,
                    FsStatus::Error("\"" + real + "\" belongs to another user"));
    }
    // One refused bit is enough: with refused bits 0077, mode 0640 leaves 0040 and is refused,
    // while 0600 leaves 0 and passes.
    if ((st.st_mode & rule.refused_mode_bits) != 0) {
      return Refuse(file, R::kOpenToOthers,
                    FsStatus::Error("\"" + real + "\" is open to other users"));
    }
    // A file of exactly max_size is still accepted.
    if (static_cast<uint64_t>(st.st_size) > rule.max_size) {
      return Refuse(file, R::kTooLarge, FsStatus::Error("\"" + real + "\" is too large"));
    }
    file->contents.reserve(static_cast<size_t>(st.st_size));
    if (const int error = ReadToEnd(fd.get(), &file->contents)) {
      // Drops the part read before the failure, so a refused file carries no contents.
      file->contents.clear();
      return Refuse(file, R::kCannotRead, ErrnoStatus("cannot read", real, error), error);
    }
    return {};
  }

  FsStatus WriteNewFile(std::string_view path, std::string_view contents, int mode) override {
    const std::string real = ResolvePath(path);
    // O_EXCL makes the call fail when any entry, even a link, has the name, so nothing is
    // overwritten. A mode of 0644 opens as 0644 & 0600 = 0600 and gets its full bits below; a
    // negative mode leaves 0666 less the umask.
    UniqueFd closer(::open(real.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                           mode >= 0 ? static_cast<mode_t>(mode) & 0600 : 0666));
    const int fd = closer.get();
    if (fd < 0) return ErrnoStatus("cannot create", real, errno);
    // An explicit mode is applied exactly, whatever the umask; it was opened no wider than 0600.
    if (mode >= 0) {
      if (const int error = SetOpenFileMode(fd, mode)) {
        return ErrnoStatus("cannot set the permissions of", real, error);
      }
    }
    if (const int error = fd_io::WriteAll(fd, contents))
      return ErrnoStatus("cannot write", real, error);
    // Forces the contents to disk before success is reported. WriteFile relies on this: its rename
    // must not put a name on data that a crash could still lose.
    if (::fsync(fd) != 0) return ErrnoStatus("cannot flush", real, errno);
    // Closed explicitly because close can report a delayed write error, which a destructor could
    // not return. After any failure since the opening, the new file is left for the caller to
    // delete.
    if (const int error = closer.Close()) return ErrnoStatus("cannot write", real, error);
    return {};
  }

  FsStatus AppendFile(std::string_view path, std::string_view contents) override {
    const std::string real = ResolvePath(path);
    // What is appended is a log or a record of the user's: a new file is the user's alone.
    UniqueFd closer(::open(real.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600));
    const int fd = closer.get();
    if (fd < 0) return ErrnoStatus("cannot open", real, errno);
    // The exclusive lock makes appenders that use it take turns, so a record needing several
    // writes is not mixed with another's. It lasts until the descriptor is closed.
    while (::flock(fd, LOCK_EX) != 0) {
      if (errno != EINTR) return ErrnoStatus("cannot lock", real, errno);
    }
    // An existing file is the user's alone too once it is written to (an older version made its
    // logs 0644); a file that may not be changed still takes the line.
    static_cast<void>(CloseOpenFileToOwner(fd));
    if (const int error = fd_io::WriteAll(fd, contents))
      return ErrnoStatus("cannot append to", real, error);
    if (const int error = closer.Close()) return ErrnoStatus("cannot append to", real, error);
    return {};
  }

  FsStatus DeleteFile(std::string_view path) override {
    const std::string real = ResolvePath(path);
    // A file that is already gone is reported as an error, not as success.
    if (::unlink(real.c_str()) != 0) return ErrnoStatus("cannot delete", real, errno);
    return {};
  }

  FsStatus RenameFile(std::string_view from, std::string_view to) override {
    const std::string real_from = ResolvePath(from);
    const std::string real_to = ResolvePath(to);
    // rename replaces an existing target file in one step. It does not copy, so it fails when the
    // two paths lie on different file systems.
    if (::rename(real_from.c_str(), real_to.c_str()) != 0) {
      return ErrnoStatus("cannot rename \"" + real_from + "\" to", real_to, errno);
    }
    return {};
  }

  FsStatus CreateFolder(std::string_view path) override {
    const std::string real = ResolvePath(path);
    // Creates each level in turn; a level that exists (made by us or by another process) is fine.
    for (size_t end = real.find('/', 1);; end = real.find('/', end + 1)) {
      // The search starts at 1 to skip a leading slash: "/a/b" gives "/a" at position 2, then
      // npos, for which substr returns the whole path. The loop ends there, before npos + 1 could
      // wrap to 0.
      const std::string level = real.substr(0, end);
      if (!level.empty() && ::mkdir(level.c_str(), 0777) != 0 && errno != EEXIST) {
        return ErrnoStatus("cannot create the folder", level, errno);
      }
      if (end == std::string::npos) break;
    }
    struct stat st;
    // mkdir also reports EEXIST when a plain file has the name, so the end result is checked here.
    // stat follows links, which lets a link to a folder pass.
    if (::stat(real.c_str(), &st) != 0) return ErrnoStatus("cannot create the folder", real, errno);
    if (!S_ISDIR(st.st_mode)) return FsStatus::Error("\"" + real + "\" exists and is not a folder");
    return {};
  }

  FsStatus SetPermissions(std::string_view path, int mode) override {
    const std::string real = ResolvePath(path);
    // The mask keeps the nine permission bits and the setuid, setgid and sticky bits. chmod does
    // not apply the umask.
    if (::chmod(real.c_str(), static_cast<mode_t>(mode) & 07777) != 0) {
      return ErrnoStatus("cannot set the permissions of", real, errno);
    }
    return {};
  }

  FsStatus RemoveFolder(std::string_view path) override {
    const std::string real = ResolvePath(path);
    // rmdir takes only an empty folder, so contents must be removed beforehand.
    if (::rmdir(real.c_str()) != 0) return ErrnoStatus("cannot remove the folder", real, errno);
    return {};
  }

  FsStatus ListFolder(std::string_view path, std::vector<FolderEntry>* entries) override {
    const std::string real = ResolvePath(path);
    DIR* dir = ::opendir(real.c_str());
    if (dir == nullptr) return ErrnoStatus("cannot list the folder", real, errno);
    std::vector<FolderEntry> found;
    while (const dirent* entry = ::readdir(dir)) {
      const std::string_view name(entry->d_name);
      if (name == "." || name == "..") continue;
      bool is_folder = entry->d_type == DT_DIR;
      // Some file systems give no type, and a link's own type does not tell what it points to. The
      // flags of 0 make fstatat follow the link, so a link to a folder is listed as a folder and a
      // broken one is not.
      if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
        struct stat st;
        is_folder = ::fstatat(::dirfd(dir), entry->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
      }
      // The name is copied because the next readdir may overwrite the entry.
      found.push_back({std::string(name), is_folder});
    }
    ::closedir(dir);
    // readdir promises no order. Sorting by bytes makes the result repeatable and puts "B" before
    // "a".
    std::sort(found.begin(), found.end(),
              [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
    *entries = std::move(found);
    return {};
  }

  FsStatus FileSize(std::string_view path, uint64_t* size) override {
    struct stat st;
    bool found = false;
    const std::string real = OnPathAsFound(path, [&](const std::string& tried) {
      // Follows links, so the size is the target's and not the link's own.
      return found = ::stat(tried.c_str(), &st) == 0;
    });
    if (!found) return ErrnoStatus("cannot read the size of", real, errno);
    *size = static_cast<uint64_t>(st.st_size);
    return {};
  }

  FsStatus ModificationTime(std::string_view path,
                            std::chrono::system_clock::time_point* time) override {
    struct stat st;
    bool found = false;
    const std::string real = OnPathAsFound(path, [&](const std::string& tried) {
      return found = ::stat(tried.c_str(), &st) == 0;
    });
    if (!found) return ErrnoStatus("cannot read the modification time of", real, errno);
    // The sum is in nanoseconds: 1 second and 500000000 nanoseconds give 1500000000. The cast
    // below cuts it to the resolution of the system clock.
    const auto since_epoch =
        std::chrono::seconds(st.st_mtim.tv_sec) + std::chrono::nanoseconds(st.st_mtim.tv_nsec);
    *time = std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(since_epoch));
    return {};
  }
};

}  // namespace

RegularFile::~RegularFile() = default;
FileSystem::~FileSystem() = default;

// Writes a temporary file beside the target and renames it over the target, so a reader finds
// either the old contents or the complete new ones. Being in the same folder keeps the rename
// within one file system.
FsStatus FileSystem::WriteFile(std::string_view path, std::string_view contents, int mode) {
  const std::string real = ResolvePath(path);
  const std::string_view name = PathFileName(real);
  // Such names stand for a folder or for nothing, and the temporary name is built from this part.
  if (name.empty() || name == "." || name == "..") {
    return FsStatus::Error("cannot write \"" + real + "\": not a file path");
  }
  // The rename puts a new file in the old one's place, so the old permissions survive only if they
  // are read here and given to the temporary file.
  if (mode == kKeepMode) {
    struct stat st;
    if (::stat(real.c_str(), &st) == 0)
      mode = static_cast<int>(st.st_mode & 07777);
    else
      mode = -1;  // a new file: 0666 less the umask
  }
  // The process id separates processes and the atomic counter separates threads and repeated
  // calls: for "a.txt", process 12 makes ".a.txt.tmp-12-1" first and ".a.txt.tmp-12-2" next.
  static std::atomic<unsigned> counter{0};
  const std::string temporary = std::string(PathFolder(real)) + "." + std::string(name) + ".tmp-" +
                                std::to_string(::getpid()) + "-" + std::to_string(++counter);
  FsStatus status = WriteNewFile(temporary, contents, mode);
  if (status.ok()) status = RenameFile(temporary, real);
  // The result of this clean-up is ignored so that the caller sees the first failure.
  if (!status.ok()) (void)DeleteFile(temporary);
  return status;
}

FileSystem& DefaultFileSystem() {
  // The static is initialised once even when threads race for it. Leaving the object alive lets
  // destructors of other statics still use it at exit.
  static PosixFileSystem* const instance = new PosixFileSystem();  // never destroyed
  return *instance;
}

}  // namespace platform
