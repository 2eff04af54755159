// Locked appends and trims of the framework log file.
#include "framework/log/log_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "qvplatform/file_system.h"
#include "qvplatform/private_file.h"
#include "qvplatform/unique_fd.h"

namespace log_file {
namespace {

// A tries bound: each retry means another process replaced the file between open and lock.
constexpr int kOpenAttempts = 5;

// An open file held under an exclusive flock; the lock goes with the descriptor.
class LockedFile {
 public:
  // A log made here is the user's alone (0600); one opened to be written is closed to its owner
  // as well (an older version made it 0644).
  LockedFile(const std::string& path, int flags)
      : fd_(::open(path.c_str(), flags | O_CLOEXEC, 0600)) {
    if (!fd_.valid()) return;
    int rc;
    do {
      rc = ::flock(fd_.get(), LOCK_EX);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
      fd_.Reset();
      return;
    }
    if ((flags & O_ACCMODE) != O_RDONLY)
      static_cast<void>(platform::CloseOpenFileToOwner(fd_.get()));
  }

  bool ok() const { return fd_.valid(); }
  int fd() const { return fd_.get(); }

  // Whether the path still names the file this descriptor has open (a trim may have renamed a new
  // file over it while this one waited for the lock).
  bool StillAt(const std::string& path) const {
    struct stat open {
    }, named{};
    return ::fstat(fd_.get(), &open) == 0 && ::stat(path.c_str(), &named) == 0 &&
           open.st_dev == named.st_dev && open.st_ino == named.st_ino;
  }

 private:
  platform::UniqueFd fd_;
};

bool WriteAll(int fd, std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// The offset of the first CR in [from, size), stopping at a zero byte; size when there is none.
size_t FindBreak(const char* data, size_t from, size_t size) {
  for (size_t i = from; i < size; ++i) {
    if (data[i] == '\r') return i;
    if (data[i] == '\0') break;
  }
  return size;
}

}  // namespace

bool AppendEntry(const std::string& path, std::string_view entry) {
  for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
    LockedFile file(path, O_WRONLY | O_APPEND | O_CREAT);
    if (!file.ok()) return false;
    if (!file.StillAt(path)) continue;
    return WriteAll(file.fd(), entry);
  }
  return false;
}

bool TrimFile(platform::FileSystem& fs, const std::string& path, uint32_t limit) {
  for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
    LockedFile file(path, O_RDONLY);
    if (!file.ok()) return false;
    if (!file.StillAt(path)) continue;
    struct stat info {};
    if (::fstat(file.fd(), &info) != 0) return false;
    const size_t size = static_cast<size_t>(info.st_size);
    if (size <= limit) return false;

    void* view = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, file.fd(), 0);
    if (view == MAP_FAILED) return false;
    const char* data = static_cast<const char*>(view);
    const size_t cr = FindBreak(data, limit / 2, size);
    std::string kept;
    if (cr < size && cr + 2 < size) kept.assign(data + cr + 2, size - cr - 2);
    ::munmap(view, size);
    if (kept.empty()) return false;

    // The kept part goes to a file of its own, renamed over the log while the lock is held; an
    // append that waited for the lock then finds the new file at the path.
    const std::string temp = path + ".trim";
    (void)fs.DeleteFile(temp);
    // The kept part keeps the owner's bits only, as every write of the log does.
    if (!fs.WriteNewFile(temp, kept, static_cast<int>(info.st_mode & 0700)).ok()) {
      (void)fs.DeleteFile(temp);
      return false;
    }
    if (!fs.RenameFile(temp, path).ok()) {
      (void)fs.DeleteFile(temp);
      return false;
    }
    return true;
  }
  return false;
}

}  // namespace log_file
