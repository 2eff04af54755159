// What FileSystem::ReadPrivateFile demands of a file the system trusts (registry files, the
// temporary configuration, key files) and what it reports when it refuses one.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <limits>
#include <string>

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

}  // namespace platform
