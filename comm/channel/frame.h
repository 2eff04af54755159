// The channel frame around every host packet, requests and replies alike:
//
//   offset 0  1 byte   payload form: 0xFF plain, 0xFE LZW-compressed, 0xFD (replies only) the
//                      real reply waits on the host and is fetched in pieces
//   offset 1  1 byte   0x04 when the payload is encrypted with the session key, else 0x00
//   offset 2  4 bytes  session value, big-endian, chosen by the host
//   offset 6  rest     payload
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qvcom {

inline constexpr uint8_t kFormPlain = 0xFF;
inline constexpr uint8_t kFormCompressed = 0xFE;
inline constexpr uint8_t kFormAnnounced = 0xFD;
inline constexpr uint8_t kCipherNone = 0x00;
inline constexpr uint8_t kCipherSession = 0x04;
inline constexpr size_t kFrameHeaderSize = 6;

std::string MakeFrameHeader(uint8_t form, uint8_t cipher, uint32_t session);

// Bytes 2-5 of a frame of at least 6 bytes.
uint32_t FrameSession(std::string_view frame);

}  // namespace qvcom
