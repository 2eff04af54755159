/*
 * Builds the six-byte head of a channel frame and reads the session value back from one, by shifts
 * that do not depend on the machine's byte order.
 */
#include "comm/channel/frame.h"

namespace qvcom {

std::string MakeFrameHeader(uint8_t form, uint8_t cipher, uint32_t session) {
  std::string header(kFrameHeaderSize, '\0');
  header[0] = static_cast<char>(form);
  header[1] = static_cast<char>(cipher);
  // The shifts are 24, 16, 8 and 0, so 0x01020304 fills offsets 2 to 5 with 01 02 03 04.
  for (int i = 0; i < 4; ++i) header[2 + i] = static_cast<char>(session >> (24 - 8 * i));
  return header;
}

uint32_t FrameSession(std::string_view frame) {
  uint32_t session = 0;
  // The cast keeps a byte of 0x80 or more from being sign-extended over the bytes already
  // gathered.
  for (int i = 0; i < 4; ++i) session = session << 8 | static_cast<uint8_t>(frame[2 + i]);
  return session;
}

}  // namespace qvcom
