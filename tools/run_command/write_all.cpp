/*
 * Writes on from where a short write stopped, retrying after a signal; an empty text succeeds
 * without a write.
 */
#include "tools/run_command/write_all.h"

#include <unistd.h>

#include <cerrno>

bool WriteAll(int fd, const std::string& text) {
  for (size_t done = 0; done < text.size();) {
    const ssize_t written = write(fd, text.data() + done, text.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    done += static_cast<size_t>(written);
  }
  return true;
}
