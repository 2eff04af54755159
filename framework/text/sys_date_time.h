// TSysDateTime: the bank server's clock, kept as its difference to the local clock so that the
// dates and times written into host requests are the server's, not the workstation's.
//
// The difference is a signed 64-bit number of milliseconds, server clock minus local clock, 0
// after construction (the texts then show the local clock). A server time is given as
// milliseconds since 1970-01-01 00:00 of its wall clock, that is as if the server's wall-clock
// reading were UTC; SetServerTime compares it with the local wall-clock reading of the same
// kind, so the texts show the server's wall-clock time plus the time elapsed since, in the local
// time zone's calendar.
//
// Threads: the difference is one atomic value; any thread may set or read it at any time.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

class TSysDateTime {
 public:
  TSysDateTime() = default;
  TSysDateTime(const TSysDateTime& other) : difference_(other.GetTimeDifference()) {}
  TSysDateTime& operator=(const TSysDateTime& other) {
    SetTimeDifference(other.GetTimeDifference());
    return *this;
  }
  ~TSysDateTime() = default;

  // Stores difference = serverTime - (local wall-clock reading taken as UTC), in milliseconds.
  void SetServerTime(int64_t serverTime);
  void SetTimeDifference(int64_t difference) { difference_.store(difference); }
  int64_t GetTimeDifference() const { return difference_.load(); }

  // The server clock as milliseconds since 1970-01-01 00:00 UTC: now (whole seconds) x 1000 +
  // difference.
  int64_t GetServerTime() const;
  // The server clock in the local calendar: yyyymmddhhmmss, its first 8 and its last 6
  // characters, and yyyy-mm-dd hh:mm:ss.
  std::string GetDateTime() const;
  std::string GetDate() const;
  std::string GetTime() const;
  std::string GetDisplayDateTime() const;

 private:
  std::atomic<int64_t> difference_{0};
};

// A time (seconds since 1970-01-01 00:00 UTC) in the local calendar as yyyymmddhhmmss, or with
// display as yyyy-mm-dd hh:mm:ss. The texts of TSysDateTime.
std::string LocalClockText(int64_t secondsSinceEpoch, bool display);
