// The local clock that the server clock is compared with: the current UTC time in whole seconds
// plus the local time zone's offset from UTC, in milliseconds; so local wall-clock time counted
// from 1970-01-01 00:00. The host counts its clock on the same basis.
#pragma once

#include <cstdint>

namespace qvcom {

int64_t LocalClockMillis();

// The milliseconds of a date and time on the same basis (the parts read as local wall-clock
// time); the caller has checked the date.
int64_t WallClockMillis(int year, int month, int day, int hour, int minute, int second);

}  // namespace qvcom
