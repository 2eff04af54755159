// A raw TCP client for the service tests: connects to a loopback port, sends bytes, and reads
// everything until the server closes the connection. It may connect from another loopback
// address (127.0.0.2 ...), to stand for another client machine, and speak TLS (the server's
// certificate unchecked), its handshake done in the constructor.
#pragma once

#include <openssl/ssl.h>

#include <chrono>
#include <cstdint>
#include <string>

class RawClient {
 public:
  explicit RawClient(int port, const char* from_address = nullptr, bool tls = false);
  ~RawClient();
  RawClient(const RawClient&) = delete;
  RawClient& operator=(const RawClient&) = delete;

  // Connected, and for TLS with the handshake done.
  bool connected() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  // The segments the connection had to send again, its SYN included: none when nothing it sent
  // was dropped (a connect taken at its first SYN, whatever the machine's speed).
  uint32_t SentAgain() const;
  // Speaks TLS from here on, its handshake done now (within `bound`); false (and closed) when it
  // failed.
  bool StartTls(std::chrono::seconds bound = std::chrono::seconds(10));
  bool Send(const std::string& bytes);
  // Ends the sending direction (the server reads the end of the stream).
  void EndSending();
  // Everything until the server closes, or what came within the time-out.
  std::string ReadAll(std::chrono::milliseconds timeout = std::chrono::seconds(20));
  // What one receive gives once bytes are there (empty when none came within the time-out).
  std::string ReadOnce(std::chrono::milliseconds timeout = std::chrono::seconds(20));

 private:
  // Up to `size` bytes; 0 at the end or on a failure, -1 when none came within the time-out.
  ssize_t Receive(char* buffer, size_t size, std::chrono::milliseconds timeout);

  int fd_ = -1;
  SSL_CTX* tls_context_ = nullptr;
  SSL* ssl_ = nullptr;
};
