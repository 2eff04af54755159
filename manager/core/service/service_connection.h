// ServiceConnection: one accepted connection of a request service as the connection dispatch
// holds it between requests. The object owns its socket and closes it when it is destroyed.
#pragma once

#include <unistd.h>

class ServiceConnection {
 public:
  virtual ~ServiceConnection() = default;
  virtual int Socket() const = 0;
  // Whether bytes of the next request are already at hand (read ahead into a buffer), so that
  // waiting for the socket to become readable would wait for nothing.
  virtual bool HasPendingBytes() const { return false; }
  // Whether a connection that sends nothing within its wait is still served, to be answered,
  // rather than closed (the socket service answers silence with its error packet).
  virtual bool ServedWhenSilent() const { return false; }

  // Set when the connection is handed over because its wait passed without a byte.
  void MarkSilent() { silent_ = true; }
  bool IsSilent() const { return silent_; }

 private:
  bool silent_ = false;
};

// A connection that is nothing but its socket (the socket service's, which answers silence).
class PlainConnection final : public ServiceConnection {
 public:
  explicit PlainConnection(int socket) : socket_(socket) {}
  ~PlainConnection() override { close(socket_); }
  PlainConnection(const PlainConnection&) = delete;
  PlainConnection& operator=(const PlainConnection&) = delete;
  int Socket() const override { return socket_; }
  bool ServedWhenSilent() const override { return true; }

 private:
  const int socket_;
};
