// Whole reads and writes on an open descriptor, retried after a signal; shared by the platform's
// file-system units.
#pragma once

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform::fd_io {

// Writes all of `data`; 0 or the errno of the failing write.
inline int WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    data.remove_prefix(static_cast<size_t>(n));
  }
  return 0;
}

// Up to `length` bytes from `offset` into `data` (fewer where the file ends); 0 or the errno of
// the failing read.
inline int ReadRange(int fd, uint64_t offset, size_t length, std::string* data) {
  std::string bytes(length, '\0');
  size_t done = 0;
  while (done < length) {
    const ssize_t n =
        ::pread(fd, bytes.data() + done, length - done, static_cast<off_t>(offset + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  bytes.resize(done);
  *data = std::move(bytes);
  return 0;
}

}  // namespace platform::fd_io
