// ConnectionStream: one accepted connection of the HTTP service as the HTTP library's stream,
// plain or TLS, with bounded waits and sizes:
// - reading a request has a deadline (StartRequest arms it): a client that sends its request
//   slowly, a byte at a time, is dropped when the deadline passes, and frees its worker;
// - every write waits at most the write time-out for the connection to take bytes;
// - the bytes of one request are bounded (request_byte_budget.h): the header in bytes and lines,
//   the body to the largest request and its chunk framing. A read past a bound fails, and
//   Overrun() tells the service which bound refused the request.
// The socket is non-blocking; the stream owns it and closes it (and the TLS session) at the end.
// Reads go through a buffer of the stream's own: the HTTP library reads a request's header a
// byte at a time, which would otherwise cost a receive call for every byte. The buffer and the
// TLS session are made when first needed, so that a connection that waits idle costs little.
// Writes are gathered too: the HTTP library writes an answer's header and body apart, and two
// sends would reach the client as two segments, each waking it. What was written goes out at the
// latest with Flush, before any read (an interim "100 Continue" must reach the client before
// its body is awaited) and at the end of the stream; a write that would pass kWriteGatherBytes
// sends what was gathered first.
//
// Threads: a stream belongs to the worker thread that serves its connection.
#pragma once

#include <httplib.h>
#include <openssl/ssl.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "manager/core/service/request_byte_budget.h"

class ConnectionStream final : public httplib::Stream {
 public:
  // tls_context: null for plain HTTP; largest_request: the most body bytes of one request.
  ConnectionStream(int socket, SSL_CTX* tls_context, std::chrono::milliseconds read_deadline,
                   std::chrono::milliseconds write_timeout, size_t largest_request);
  ~ConnectionStream() override;
  ConnectionStream(const ConnectionStream&) = delete;
  ConnectionStream& operator=(const ConnectionStream&) = delete;

  // The TLS handshake (within the read deadline); plain connections are open at once. Called
  // before anything is read or written.
  bool Open();
  // Arms the read deadline and the byte bounds for the next request.
  void StartRequest();
  // Whether bytes of the next request have been read ahead (into the stream's buffer or the TLS
  // session's), so that the socket itself may stay silent.
  bool HasPendingBytes() const;
  // Whether bytes are there to read now: read ahead, or waiting in the socket.
  bool HasBytesNow() const;
  // Whether bytes are there to read now or come within `grace`.
  bool BytesComeWithin(std::chrono::milliseconds grace) const;
  // Which bound, if any, made a read of the current request fail.
  RequestByteBudget::Overrun Overrun() const { return budget_.overrun(); }
  // Ends a connection whose request was refused before all its bytes were read: the sending side
  // is closed and what the client still sends is read and dropped for a short while, so that the
  // answer reaches it rather than being cut off by a reset.
  void LingeringClose();
  // Sends the bytes written so far; false when the connection cannot take them (in time), and
  // from then on every write fails.
  bool Flush() const;

  bool is_readable() const override;
  bool is_writable() const override;
  ssize_t read(char* ptr, size_t size) override;
  ssize_t write(const char* ptr, size_t size) override;
  void get_remote_ip_and_port(std::string& ip, int& port) const override;
  void get_local_ip_and_port(std::string& ip, int& port) const override;
  socket_t socket() const override { return socket_; }

 private:
  // Waits for the socket to be readable (or writable) until the deadline; false when it passed.
  bool WaitFor(short events, std::chrono::steady_clock::time_point until) const;
  // Up to `size` bytes from the connection itself, waiting until the read deadline.
  ssize_t Receive(char* ptr, size_t size);
  bool HasBuffered() const { return buffered_begin_ < buffered_end_; }
  ssize_t ReadBounded(char* ptr, size_t size);
  // Sends some of the bytes at once, waiting up to the write time-out for room; -1 on failure.
  ssize_t Send(const char* ptr, size_t size) const;
  bool SendAll(const char* ptr, size_t size) const;

  static constexpr size_t kBufferSize = 4096;
  static constexpr size_t kWriteGatherBytes = 64 * 1024;

  const int socket_;
  SSL_CTX* const tls_context_;
  SSL* ssl_ = nullptr;
  const std::chrono::milliseconds read_deadline_;
  const std::chrono::milliseconds write_timeout_;
  std::chrono::steady_clock::time_point read_until_;
  std::unique_ptr<char[]> buffer_;
  size_t buffered_begin_ = 0;
  size_t buffered_end_ = 0;
  // Written, not yet sent; sending them changes nothing the stream shows, so the const waits for
  // bytes (which must send them first) may.
  mutable std::string gathered_;
  mutable bool write_failed_ = false;
  // The addresses of the connection, asked for by every request: looked up once, when first
  // known (an empty ip: not known yet).
  mutable std::string remote_ip_;
  mutable int remote_port_ = -1;
  mutable std::string local_ip_;
  mutable int local_port_ = -1;
  RequestByteBudget budget_;
};
