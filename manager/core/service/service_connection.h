// ServiceConnection: one accepted connection of a request service as the connection dispatch
// holds it between its turns on a worker. The object owns its socket and closes it when it is
// destroyed.
#pragma once

class ServiceConnection {
 public:
  virtual ~ServiceConnection() = default;
  virtual int Socket() const = 0;
  // Whether the connection waits for room to write (a TLS handshake's answer the client has not
  // taken yet) rather than for bytes to read.
  virtual bool WaitsToWrite() const { return false; }
  // Whether a connection whose wait passes before its request is whole is still served, to be
  // answered, rather than closed (the socket service answers it with its error packet).
  virtual bool ServedWhenTimedOut() const { return false; }

  // Set when the connection is handed over because its wait passed.
  void MarkTimedOut() { timed_out_ = true; }
  bool TimedOut() const { return timed_out_; }

 private:
  bool timed_out_ = false;
};
