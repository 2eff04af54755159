#include "tools/run_command/inherited_descriptors.h"

#include <dirent.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace {

// Closes the descriptors from `first` up to `last`; false when the kernel has no close_range.
bool CloseRange(unsigned first, unsigned last) {
  return first > last || close_range(first, last, 0) == 0;
}

}  // namespace

void CloseInheritedDescriptors(int kept) {
  if (kept > STDERR_FILENO) {
    if (CloseRange(3, static_cast<unsigned>(kept) - 1) &&
        CloseRange(static_cast<unsigned>(kept) + 1, ~0U)) {
      return;
    }
  } else if (CloseRange(3, ~0U)) {
    return;
  }
  // Without close_range: the open ones, as /proc lists them.
  std::vector<int> open_ones;
  if (DIR* listing = opendir("/proc/self/fd")) {
    const int listing_fd = dirfd(listing);
    while (const dirent* entry = readdir(listing)) {
      const int fd = std::atoi(entry->d_name);
      if (fd > STDERR_FILENO && fd != kept && fd != listing_fd) open_ones.push_back(fd);
    }
    closedir(listing);
  }
  for (const int fd : open_ones) close(fd);
}
