// The clock values that stamp requests: the local standard time shifted by the thread's clock
// offset (the server clock minus the local clock, milliseconds; 0 until fetched).
#pragma once

#include <cstdint>
#include <string>

namespace qvcom {

// The local clock (server/local_clock.h: whole UTC seconds plus the zone's offset, in
// milliseconds), on which the clock offset was measured, plus the offset.
int64_t ServerClockMillis(int64_t clockOffset);

// yyyymmddhhmmss of the UTC seconds plus offset / 1000 (integer division), as local time.
std::string ServerTimeText(int64_t clockOffset);

// The same for a given moment, for tests.
std::string ServerTimeTextAt(int64_t utcSeconds, int64_t clockOffset);

}  // namespace qvcom
