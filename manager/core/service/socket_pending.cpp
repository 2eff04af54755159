/*
 * Asks the kernel through FIONREAD, which leaves the bytes queued; a failed call gives 0.
 */
#include "manager/core/service/socket_pending.h"

#include <sys/ioctl.h>

size_t PendingBytes(int socket) {
  int pending = 0;
  if (ioctl(socket, FIONREAD, &pending) != 0 || pending < 0) return 0;
  return static_cast<size_t>(pending);
}
