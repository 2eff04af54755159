#include "tools/run_command/inherited_descriptors.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <vector>

namespace {

// Closes the descriptors from `first` up to `last`; false when the kernel has no close_range.
bool CloseRange(unsigned first, unsigned last) {
  return first > last || close_range(first, last, 0) == 0;
}

}  // namespace

void CloseInheritedDescriptors(std::vector<int> kept) {
  std::erase_if(kept, [](int fd) { return fd <= STDERR_FILENO; });
  std::sort(kept.begin(), kept.end());
  // The gaps between the kept ones, each closed at once.
  bool closed = true;
  unsigned first = STDERR_FILENO + 1;
  for (const int fd : kept) {
    closed = closed && CloseRange(first, static_cast<unsigned>(fd) - 1);
    first = static_cast<unsigned>(fd) + 1;
  }
  if (closed && CloseRange(first, ~0U)) return;
  // Without close_range: the open ones, as /proc lists them.
  std::vector<int> open_ones;
  if (DIR* listing = opendir("/proc/self/fd")) {
    const int listing_fd = dirfd(listing);
    while (const dirent* entry = readdir(listing)) {
      const int fd = std::atoi(entry->d_name);
      const bool keep = std::find(kept.begin(), kept.end(), fd) != kept.end();
      if (fd > STDERR_FILENO && !keep && fd != listing_fd) open_ones.push_back(fd);
    }
    closedir(listing);
  }
  for (const int fd : open_ones) close(fd);
}

void OpenClosedStandardStreams() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free number: this one, since those below it are open.
    const int opened = open("/dev/null", O_RDWR);
    if (opened >= 0 && opened != fd) {
      dup2(opened, fd);
      close(opened);
    }
  }
}
