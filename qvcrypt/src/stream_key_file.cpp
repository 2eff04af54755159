// The installation's key file of the encrypted streams.
#include "stream_key_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "ciphers.h"
#include "crypt_error.h"
#include "qvplatform/file_system.h"
#include "setting_path.h"

namespace qvcrypt {
namespace {

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// The platform's locale-free text of errno.
std::string SystemError(const std::string& what, const std::string& path) {
  return platform::ErrnoStatus(what, path, errno).error();
}

}  // namespace

std::string InstallationKeyFilePath() { return SettingPath(kStreamKeyFileSetting); }

std::string ReadKeyFile(const std::string& path) {
  Fd fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (fd.get() < 0) throw CryptError(SystemError("cannot open the stream key file", path));
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) throw CryptError(SystemError("cannot inspect", path));
  if (!S_ISREG(info.st_mode)) throw CryptError("the stream key file is not a file: " + path);
  if (info.st_uid != ::geteuid()) {
    throw CryptError("the stream key file belongs to another user: " + path);
  }
  if ((info.st_mode & 077) != 0) {
    throw CryptError("the stream key file may be read or written by others: " + path);
  }
  if (info.st_size != static_cast<off_t>(kStreamKeySize)) {
    throw CryptError("the stream key file does not hold a key: " + path);
  }
  std::string key(kStreamKeySize, '\0');
  size_t done = 0;
  while (done < key.size()) {
    const ssize_t n = ::read(fd.get(), key.data() + done, key.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw CryptError(SystemError("cannot read", path));
    done += static_cast<size_t>(n);
  }
  return key;
}

std::string ReadOrCreateKeyFile(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) == 0) return ReadKeyFile(path);
  if (errno != ENOENT) throw CryptError(SystemError("cannot inspect", path));

  // A complete private file under a unique name, then linked to the key's name: link() fails when
  // another process published its key first, and that key is then the one read.
  const std::string temp =
      path + "." + std::to_string(::getpid()) + "." + std::to_string(::gettid()) + ".new";
  platform::FileSystem& fs = platform::DefaultFileSystem();
  (void)fs.DeleteFile(temp);
  const platform::FsStatus written = fs.WriteNewFile(temp, RandomBytes(kStreamKeySize), 0600);
  const bool linked = written.ok() && ::link(temp.c_str(), path.c_str()) == 0;
  const int linkError = errno;
  (void)fs.DeleteFile(temp);
  if (!written.ok()) throw CryptError("cannot write the stream key file: " + written.error());
  if (!linked && linkError != EEXIST) {
    errno = linkError;
    throw CryptError(SystemError("cannot create the stream key file", path));
  }
  return ReadKeyFile(path);
}

}  // namespace qvcrypt
