// The limits of the request services: fixed values of the services' design and settings that
// bound what clients may take (under HKEY_LOCAL_MACHINE\SOFTWARE\ZRT\QvSdk\Settings).
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

// The largest request packet either service takes.
inline constexpr size_t kLargestRequestBytes = 10'485'760;
// A response header of 8 decimal digits cannot frame 100,000,000 bytes or more.
inline constexpr size_t kLargestSocketResponseBytes = 99'999'999;
// The header of an HTTP request (its request line and header lines up to the blank line) is
// bounded in bytes and in lines, so that a flood of header bytes costs no more than this.
inline constexpr size_t kLargestRequestHeaderBytes = 65'536;
inline constexpr size_t kMostRequestHeaderLines = 100;
// The chunk sizes and line ends of a chunked body, read beyond the largest request.
inline constexpr size_t kChunkFramingAllowance = 65'536;

struct ServiceLimits {
  // Connections served at once; more wait for a free worker (they are not refused).
  size_t connection_workers = 64;
  // Connections of one client address served at once; more from that address wait, holding no
  // worker, until one of its own ends.
  size_t connections_per_address = 32;
  // Connections waiting for their next request, or for the rest of one, at once (they hold no
  // worker); past it the one whose loss costs least gives way, by what it has been sending
  // lately (room_eviction_order.h).
  size_t idle_connection_limit = 10'000;
  // Bytes of requests that have not arrived whole, gathered by the waiting connections together,
  // and of TLS handshakes in progress; the addresses the allow-list refuses gather only in a
  // sixteenth of it, the others share the rest fairly; a request it has no room for is refused,
  // and a handshake ends the oldest unfinished one, else the addresses holding the most give way
  // to it (gathering_budget.h).
  size_t gathered_bytes_limit = 256u << 20;
  // Longest time a client may take to send one whole request from its first byte (slow senders
  // are dropped); a new connection waits this long for its first byte without holding a worker.
  std::chrono::milliseconds request_read_timeout{30'000};
  // Bytes a second: a request has time beyond request_read_timeout only while its bytes keep
  // coming at least this fast over a recent window, so that an upload on a slow line is never
  // cut off, while a slow sender, or one that stalls after sending much, still is
  // (request_read_time.h); and a waiting connection keeps its place in a full room by its bytes
  // at this rate (arrival_meter.h).
  size_t request_min_rate = 8'192;
  // Longest time a TLS handshake may take from its first byte: handshakes left unfinished hold
  // the gathering budget no longer than this.
  std::chrono::milliseconds handshake_timeout{5'000};
  // Longest wait for a connection to take the bytes of one write, and for the socket service's
  // data waits.
  std::chrono::milliseconds write_timeout{30'000};
  // Longest idle wait for the next request on a kept-alive HTTP connection.
  std::chrono::milliseconds keep_alive_timeout{5'000};
  size_t keep_alive_requests = 100;
  size_t largest_request = kLargestRequestBytes;

  // The limits from the settings ServiceConnectionLimit, ServiceConnectionsPerAddress,
  // ServiceIdleConnectionLimit, ServiceGatheredBytesLimit, ServiceRequestReadTimeoutMs,
  // ServiceRequestMinRate,
  // ServiceHandshakeTimeoutMs and ServiceWriteTimeoutMs; the defaults above where a setting is
  // unreadable.
  static ServiceLimits FromSettings();
};
