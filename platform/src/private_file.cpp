/*
 * Changes permission bits through an open descriptor, whatever its path now names, and returns 0
 * or errno; 0644 becomes 0600, 0700 stays untouched.
 */
#include "qvplatform/private_file.h"

#include <sys/stat.h>

#include <cerrno>

namespace platform {

int SetOpenFileMode(int fd, int mode) {
  return ::fchmod(fd, static_cast<mode_t>(mode) & 07777) == 0 ? 0 : errno;
}

int CloseOpenFileToOwner(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return errno;
  if ((st.st_mode & 077) == 0) return 0;
  return SetOpenFileMode(fd, static_cast<int>(st.st_mode & 0700));
}

}  // namespace platform
