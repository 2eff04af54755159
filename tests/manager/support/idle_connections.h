// Idle connections held by a child process (the load client's idle mode, QV_MANAGER_LOAD_CLIENT),
// so that their descriptors count against the child's limit, not the service's process: the
// child opens them, sends nothing, and holds them until Release.
#pragma once

#include <sys/types.h>

class IdleConnections {
 public:
  // client: the load client's path. Returns once the child has opened the connections.
  IdleConnections(const char* client, int port, int count);
  ~IdleConnections();
  IdleConnections(const IdleConnections&) = delete;
  IdleConnections& operator=(const IdleConnections&) = delete;

  // How many the child opened; -1 when it did not say.
  int held() const { return held_; }
  // Ends the hold and waits for the child: how many of the connections the server had kept open
  // to the end, or -1 when the child did not say.
  int Release();

 private:
  pid_t child_ = -1;
  int to_child_ = -1;
  int from_child_ = -1;
  int held_ = -1;
};
