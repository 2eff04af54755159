// Golden byte fixtures of the host protocol are written as hexadecimal text ("10 68 00 00 00 78"),
// straight from the format's description, so that a fault shared by our encoder and decoder
// cannot hide behind a round trip.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace comm_test {

// The bytes of pairs of hexadecimal digits; blanks and line breaks between pairs are skipped.
inline std::string HexBytes(std::string_view hex) {
  auto digit = [](char ch) {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    return ch - 'A' + 10;
  };
  std::string bytes;
  for (size_t i = 0; i < hex.size();) {
    if (hex[i] == ' ' || hex[i] == '\n') {
      ++i;
      continue;
    }
    bytes.push_back(static_cast<char>(digit(hex[i]) * 16 + digit(hex[i + 1])));
    i += 2;
  }
  return bytes;
}

// The bytes as "10 68 00 ...", for readable failure messages.
inline std::string ToHex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  for (const char byte : bytes) {
    if (!hex.empty()) hex += ' ';
    hex += kDigits[static_cast<uint8_t>(byte) >> 4];
    hex += kDigits[static_cast<uint8_t>(byte) & 0x0F];
  }
  return hex;
}

}  // namespace comm_test
