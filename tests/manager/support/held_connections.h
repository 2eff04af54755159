// Connections held by a child process (the load client's idle and hold modes,
// QV_MANAGER_LOAD_CLIENT), so that their descriptors count against the child's limit, not the
// service's process: the child opens them, sends what its mode sends, and holds them until
// Release.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

class HeldConnections {
 public:
  // client: the load client's path; arguments: its mode and what follows. Returns once the child
  // has opened the connections.
  HeldConnections(const char* client, std::vector<std::string> arguments);
  // Idle connections: the idle mode.
  HeldConnections(const char* client, int port, int count);
  ~HeldConnections();
  HeldConnections(const HeldConnections&) = delete;
  HeldConnections& operator=(const HeldConnections&) = delete;

  // How many the child opened; -1 when it did not say.
  int held() const { return held_; }
  // Ends the hold and waits for the child: how many of the connections the server had kept open
  // to the end, or -1 when the child did not say.
  int Release();
  // After Release: the lines the child printed before its last (how the service ended the
  // connections it opened again, in the hold mode's reopen and whole ways).
  const std::string& Said() const { return said_; }

 private:
  pid_t child_ = -1;
  int to_child_ = -1;
  int from_child_ = -1;
  int held_ = -1;
  std::string said_;
};
