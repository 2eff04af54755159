// ConnectionStream: one accepted connection of the HTTP service as the HTTP library's stream,
// plain or TLS, with bounded waits and sizes.
//
// A request is gathered before it is served: Gather takes what has come (the TLS handshake's
// records, then the request's bytes) without waiting, and tells whether the request is whole
// (http_request_extent.h). Until it is, the connection waits in the waiting room, not on a
// worker; the HTTP library then parses the gathered bytes, and a read beyond them takes only what
// the socket holds at once. No worker ever waits for a request's bytes.
//
// Bounds:
// - the bytes gathered (by the capacity that holds them, gathered_bytes.h), and a TLS handshake
//   in progress, are counted in the connection's share of the gathering budget
//   (gathering_budget.h). A request whose bytes the budget refuses, or whose
//   share is evicted to make room for another address's, is refused unread (kRefused: answered
//   with the manager's error packet, RefuseNow), unless the budget serves it at once (its rule 6,
//   GatheringBudget::Share::ServesAtOnce) and the bytes read are the whole request; a handshake
//   so refused is closed;
// - the client's handshake records are read by the stream before the TLS library sees them
//   (tls_handshake_records.h): a connection holds no TLS session until its hello is whole, and
//   no hello may announce more than the largest one taken; a session in its handshake is counted
//   as kHandshakeBytes, as an unfinished handshake (the oldest of which makes way for a new one
//   when the budget has no room, else the addresses holding the most), and the handshake must
//   end within its own deadline
//   (handshake_timeout) from its first byte;
// - a request has a deadline from its first byte (request_read_timeout, and what its bytes earn
//   while they keep the request's least rate, request_read_time.h), and a connection waits for that
//   first byte as long as it is told (AwaitRequest); TimeLeft is what remains;
// - every write waits at most the write time-out for the connection to take bytes;
// - the bytes of one request are bounded (request_byte_budget.h): the header in bytes and lines,
//   the body to the largest request and its chunk framing. A read past a bound fails, and
//   Overrun() tells the service which bound refused the request.
// Writes are gathered: the HTTP library writes an answer's header and body apart, and two sends
// would reach the client as two segments, each waking it. What was written goes out at the latest
// with Flush, before any read and at the end of the stream; a write that would pass
// kWriteGatherBytes sends what was gathered first.
// The bytes of the handshake, then of each request, are counted on the connection's arrival meter
// (arrival_meter.h) as they come, for the waiting room to weigh.
// The socket is non-blocking; the stream owns it and closes it (and the TLS session) at the end.
//
// Threads: a stream belongs to the worker that holds its connection.
#pragma once

#include <httplib.h>
#include <openssl/ssl.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "manager/core/service/arrival_meter.h"
#include "manager/core/service/gathered_bytes.h"
#include "manager/core/service/gathering_budget.h"
#include "manager/core/service/http_request_extent.h"
#include "manager/core/service/request_byte_budget.h"
#include "manager/core/service/request_read_time.h"
#include "manager/core/service/tls_handshake_records.h"

class ConnectionStream final : public httplib::Stream {
 public:
  enum class Gathered {
    kWaiting,  // more bytes are due: wait for the socket (WantsWrite tells which way)
    kWhole,    // the whole request is at hand (or the bytes that refuse it)
    kEnded,    // the client ended or failed before the request came whole: it cannot be
               // served, and what came is let go unread
    kRefused,  // the gathering budget has no room for the request: it is refused unread
    kClosed,   // nothing to serve: the TLS handshake failed or had no room, or the client left
               // without a byte
  };

  // What a TLS session in its handshake is counted as: what the library's session holds while it
  // waits for the client's next flight (about 37 KB measured after a hello: the session, its
  // buffers and its handshake state).
  static constexpr size_t kHandshakeBytes = 37 * 1024;

  // tls_context: null for plain HTTP; read_deadline: a request's time from its first byte, and
  // more while its bytes keep coming at request_min_rate (request_read_time.h);
  // handshake_timeout: a TLS handshake's time from its first byte; largest_request: the most body
  // bytes of one request; share: the connection's share of the gathering budget; meter: its
  // arrival meter. The connection waits read_deadline for its first request.
  ConnectionStream(int socket, SSL_CTX* tls_context, std::chrono::milliseconds read_deadline,
                   size_t request_min_rate, std::chrono::milliseconds handshake_timeout,
                   std::chrono::milliseconds write_timeout, size_t largest_request,
                   GatheringBudget::Share& share, ArrivalMeter& meter);
  ~ConnectionStream() override;
  ConnectionStream(const ConnectionStream&) = delete;
  ConnectionStream& operator=(const ConnectionStream&) = delete;

  Gathered Gather();
  bool WantsWrite() const { return wants_write_; }
  // Whether bytes of the TLS handshake have come and it is not done yet.
  bool InHandshake() const { return !handshake_done_ && started_; }
  // Whether bytes of a request have come (after the handshake) that was not served yet.
  bool RequestStarted() const { return handshake_done_ && !input_.empty(); }
  // What is left of the present wait: for the request's first byte, or for the whole request;
  // during a TLS handshake no more than is left of the handshake's time.
  std::chrono::milliseconds TimeLeft() const;
  // Whether bytes are there to read now or come within `grace`.
  bool BytesComeWithin(std::chrono::milliseconds grace) const;
  // After a request: drops its bytes and waits `first_byte_wait` for the next one (bytes that
  // came after it start it at once). Returns the bytes the request took.
  size_t AwaitRequest(std::chrono::milliseconds first_byte_wait);
  // The answer to the gathered request's refused framing, if any (http_request_extent.h).
  std::string_view FramingRefusal() const { return extent_.FramingRefusal(); }
  // Which bound, if any, made a read of the current request fail.
  RequestByteBudget::Overrun Overrun() const { return bounds_.overrun(); }
  // Frees what was gathered once the share was evicted (the request is refused unread, the
  // handshake closed): the bytes of the request, and the TLS session of a handshake.
  void DropGathered();
  // Refuses the request whose bytes the budget had no room for: sends `answer` if the connection
  // takes it at once, without waiting, and starts draining.
  void RefuseNow(const std::string& answer);
  // Ends a connection whose request was refused before all its bytes were read: the sending side
  // is closed, and what the client still sends is dropped (Drain) for a short while, so that the
  // answer reaches it rather than being cut off by a reset.
  void StartDraining();
  bool Draining() const { return draining_; }
  // Drops what came; false once the client has ended (or sent too much), true while it may send
  // more within TimeLeft.
  bool Drain();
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
  enum class Received { kBytes, kWouldBlock, kEnd, kError };

  // The TLS handshake as far as the client's records that came take it; kBytes once it is done,
  // kError when it failed or its bytes had no room.
  Received Handshake();
  // The piece read that the budget had no room for, in a gathering that began with
  // `held_before` bytes of the request held: taken, uncounted, when the budget serves the request
  // at once (GatheringBudget::Share::ServesAtOnce) and it is whole with them. False, keeping
  // nothing of the request, otherwise.
  bool TakeWholeAtOnce(const char* piece, size_t count, size_t held_before);
  // Reads the client's handshake records that came and hands them to the TLS session (made once
  // the hello is whole); kBytes once records were handed over.
  Received HandOverRecords();
  // The bytes to take from the budget for a read of at most `most`: those that are there now
  // (at least one, to learn of the end of the stream).
  size_t BytesAtHand(size_t most) const;
  // Reads what the connection holds now, without waiting.
  Received ReceiveNow(char* ptr, size_t size, size_t& count);
  // Waits for the socket to be readable (or writable) until the deadline; false when it passed.
  bool WaitFor(short events, std::chrono::steady_clock::time_point until) const;
  // The request's first byte has come: its deadline starts.
  void MarkStarted();
  void SendInterimAnswerOnce();
  // The HTTP library is given the gathered request from its start, past the empty lines that
  // the extent skipped before its request line.
  void SkipEmptyLines();
  // Replaces the gathered bytes with `rest` (bytes of the next request), freeing the others and
  // giving back to the budget what they held.
  void KeepOnly(std::string_view rest);
  // Sends some of the bytes at once, waiting up to the write time-out for room; -1 on failure.
  ssize_t Send(const char* ptr, size_t size) const;
  bool SendAll(const char* ptr, size_t size) const;

  static constexpr size_t kGatherPiece = 16 * 1024;
  static constexpr size_t kWriteGatherBytes = 64 * 1024;

  const int socket_;
  SSL_CTX* const tls_context_;
  SSL* ssl_ = nullptr;
  bool handshake_done_ = false;
  TlsHandshakeRecords records_;
  bool wants_write_ = false;
  const std::chrono::milliseconds read_deadline_;
  // The request's read time, and what its bytes earn beyond it.
  RequestReadTime read_time_;
  const std::chrono::milliseconds write_timeout_;
  std::chrono::steady_clock::time_point until_;
  const std::chrono::milliseconds handshake_timeout_;
  // Set once the handshake's first byte has come.
  std::chrono::steady_clock::time_point handshake_until_ =
      std::chrono::steady_clock::time_point::max();
  bool started_ = false;
  bool draining_ = false;
  size_t drained_ = 0;
  // The request's bytes as gathered; the HTTP library reads them from input_begin_ on.
  GatheredBytes input_;
  size_t input_begin_ = 0;
  GatheringBudget::Share& share_;
  ArrivalMeter& meter_;
  HttpRequestExtent extent_;
  // An interim answer went out while the body was gathered; the library's own is not repeated.
  bool continue_sent_ = false;
  // Written, not yet sent; sending them changes nothing the stream shows, so the const waits for
  // bytes (which must send them first) may.
  mutable std::string gathered_writes_;
  mutable bool write_failed_ = false;
  // The addresses of the connection, asked for by every request: looked up once, when first
  // known (an empty ip: not known yet).
  mutable std::string remote_ip_;
  mutable int remote_port_ = -1;
  mutable std::string local_ip_;
  mutable int local_port_ = -1;
  RequestByteBudget bounds_;
};
