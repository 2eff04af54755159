// The installation's key file of the encrypted streams.
#include "stream_key_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "ciphers.h"
#include "crypt_error.h"
#include "qvplatform/file_system.h"
#include "setting_path.h"

namespace qvcrypt {
namespace {

// The key file: the user's own, that no one else may read or write, no larger than a key.
constexpr platform::PrivateFileRule kKeyFileRule{
    .root_may_own = false,
    .refused_mode_bits = 077,
    .max_size = kStreamKeySize,
};

// The platform's locale-free text of errno.
std::string SystemError(const std::string& what, const std::string& path, int error = errno) {
  return platform::ErrnoStatus(what, path, error).error();
}

}  // namespace

std::string InstallationKeyFilePath() { return SettingPath(kStreamKeyFileSetting); }

std::string ReadKeyFile(const std::string& path) {
  using R = platform::PrivateFileRefusal;
  platform::PrivateFile file;
  (void)platform::DefaultFileSystem().ReadPrivateFile(path, kKeyFileRule, &file);
  switch (file.refusal) {
    case R::kNone:
      break;
    case R::kCannotOpen:
      throw CryptError(SystemError("cannot open the stream key file", path, file.error));
    case R::kCannotInspect:
      throw CryptError(SystemError("cannot inspect", path, file.error));
    case R::kNotRegular:
      throw CryptError("the stream key file is not a file: " + path);
    case R::kForeignOwner:
      throw CryptError("the stream key file belongs to another user: " + path);
    case R::kOpenToOthers:
      throw CryptError("the stream key file may be read or written by others: " + path);
    case R::kTooLarge:
      throw CryptError("the stream key file does not hold a key: " + path);
    case R::kCannotRead:
      throw CryptError(SystemError("cannot read", path, file.error));
  }
  if (file.contents.size() != kStreamKeySize) {
    throw CryptError("the stream key file does not hold a key: " + path);
  }
  return std::move(file.contents);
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
