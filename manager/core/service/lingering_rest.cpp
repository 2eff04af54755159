#include "manager/core/service/lingering_rest.h"

#include <sys/socket.h>

#include <cerrno>

bool DropArrivedBytes(int socket, size_t& dropped) {
  char bytes[4096];
  for (;;) {
    const ssize_t count = recv(socket, bytes, sizeof bytes, MSG_DONTWAIT);
    if (count > 0) {
      dropped += static_cast<size_t>(count);
      if (dropped >= kLingerBytes) return false;
      continue;
    }
    if (count < 0 && errno == EINTR) continue;
    return count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
  }
}
