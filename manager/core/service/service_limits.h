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

struct ServiceLimits {
  // Connections served at once; more wait for a free worker (they are not refused).
  size_t connection_workers = 64;
  // Longest time a client may take to send one whole request (slow senders are dropped).
  std::chrono::milliseconds request_read_timeout{30'000};
  // Longest wait for a connection to take the bytes of one write, and for the socket service's
  // data waits.
  std::chrono::milliseconds write_timeout{30'000};
  // Longest idle wait for the next request on a kept-alive HTTP connection.
  std::chrono::milliseconds keep_alive_timeout{5'000};
  size_t keep_alive_requests = 100;
  size_t largest_request = kLargestRequestBytes;

  // The limits from the settings ServiceConnectionLimit, ServiceRequestReadTimeoutMs and
  // ServiceWriteTimeoutMs; the defaults above where a setting is unreadable.
  static ServiceLimits FromSettings();
};
