// What FileSystem::ReadPrivateFile demands of a file the system trusts (registry files, the
// temporary configuration, key files) and what it reports when it refuses one; and how the files
// the system writes are kept to their owner.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <limits>
#include <string>

#include "qvplatform/api.h"

namespace platform {

struct PrivateFileRule {
  // A file owned by root is trusted as well as the user's own.
  bool root_may_own = false;
  // Permission bits of group and others that make the file untrusted: 022 (others may change
  // it) or 077 (others may read it as well).
  unsigned refused_mode_bits = S_IWGRP | S_IWOTH;
  // A larger file is refused unread.
  uint64_t max_size = std::numeric_limits<uint64_t>::max();
};

enum class PrivateFileRefusal {
  kNone,
  kCannotOpen,     // `error` holds the errno: ENOENT no file, ELOOP a symbolic link
  kCannotInspect,  // fstat failed; `error` holds the errno
  kNotRegular,
  kForeignOwner,
  kOpenToOthers,  // a refused permission bit is set
  kTooLarge,
  kCannotRead,  // `error` holds the errno
};

struct PrivateFile {
  PrivateFileRefusal refusal = PrivateFileRefusal::kNone;
  int error = 0;
  // The status of the open file; valid unless the file could not be opened or inspected.
  struct stat info {};
  // The whole content, when the file was read.
  std::string contents;
};

// The permission bits applied exactly to an open file, whatever the umask: how a file the system
// writes whole gets its mode (settings.dat, the registry files: 0600). 0 or the errno of fchmod.
QVP_API int SetOpenFileMode(int fd, int mode);

// An open file whose group or other bits are set keeps its owner's bits only (0644 becomes 0600):
// what the system appends to (its logs) is closed at the next write, also a file an older version
// made open to others. 0 when nothing had to change; otherwise as SetOpenFileMode, or the errno
// of fstat (a file of another user, which may not be changed, keeps its bits).
QVP_API int CloseOpenFileToOwner(int fd);

}  // namespace platform
