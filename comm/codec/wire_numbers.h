// The integer forms of the host protocol: every multi-byte integer travels big-endian (high byte
// first), and every packet ends with the byte sum of what precedes it, each byte taken as 0-255,
// kept as a 32-bit number that wraps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qvcom {

// Appends the low `width` bytes of value, high byte first (width 2, 4 or 8).
inline void AppendBigEndian(std::string& out, uint64_t value, int width) {
  for (int shift = (width - 1) * 8; shift >= 0; shift -= 8) {
    out.push_back(static_cast<char>((value >> shift) & 0xFF));
  }
}

// The `width` bytes at data read high byte first.
inline uint64_t ReadBigEndian(const char* data, int width) {
  uint64_t value = 0;
  for (int i = 0; i < width; ++i) value = (value << 8) | static_cast<uint8_t>(data[i]);
  return value;
}

inline uint32_t ByteSum(std::string_view bytes, uint32_t sum = 0) {
  for (const char byte : bytes) sum += static_cast<uint8_t>(byte);
  return sum;
}

}  // namespace qvcom
