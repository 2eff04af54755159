// The clock values that stamp requests: the local standard time shifted by the thread's clock
// offset (the server clock minus the local clock, milliseconds; 0 until fetched).
#pragma once

#include <cstdint>
#include <string>

namespace qvcom {

// Milliseconds of the local standard time since 1970-01-01 00:00 (the UTC seconds plus the local
// zone's standard offset, daylight saving left out), plus the offset.
int64_t ServerClockMillis(int64_t clockOffset);

// yyyymmddhhmmss of the UTC seconds plus offset / 1000 (integer division), as local time.
std::string ServerTimeText(int64_t clockOffset);

// The same for a given moment (UTC seconds and milliseconds), for tests.
int64_t ServerClockMillisAt(int64_t utcMillis, int64_t clockOffset);
std::string ServerTimeTextAt(int64_t utcSeconds, int64_t clockOffset);

}  // namespace qvcom
