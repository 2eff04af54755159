// Bounds on lengths that the host announces. A length read from the host (a string field, a
// record count times a record length, a reply announced in pieces) is checked against what the
// bytes at hand hold and against kMaxHostLength before it sizes any allocation, so a damaged or
// hostile reply can never make the library reserve more than this.
#pragma once

#include <cstdint>

namespace qvcom {

inline constexpr uint64_t kMaxHostLength = 64ull * 1024 * 1024;

}  // namespace qvcom
