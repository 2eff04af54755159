// Double-byte text in a host field (type C): every run of double-byte characters is enclosed in
// a shift-out byte 0x0E and a shift-in byte 0x0F, as the host's mainframe code pages expect.
#pragma once

#include <cstddef>
#include <string>

namespace qvcom {

inline constexpr char kShiftOut = 0x0E;
inline constexpr char kShiftIn = 0x0F;

// value in shift-out form, at most fieldLength bytes. A byte of 0x80 or above and the byte after
// it form one character. A run's first character needs room for 0x0E, its two bytes and the
// closing 0x0F; a further one for its two bytes and the 0x0F; a single byte closes an open run
// and needs room for itself. The conversion stops at the first character that does not fit, and
// a run still open at the end is closed. 0xB0 0xA1 in 6 bytes gives 0x0E 0xB0 0xA1 0x0F.
std::string ToShiftOutForm(const std::string& value, int fieldLength);

// value without its shift-out and shift-in bytes.
std::string WithoutShiftBytes(const std::string& value);

}  // namespace qvcom
