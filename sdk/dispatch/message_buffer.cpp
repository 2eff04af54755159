/*
 * Binds CopyWholeCharacters to the fixed message buffer size, terminating zero included.
 */
#include "sdk/dispatch/message_buffer.h"

size_t CopyToMessageBuffer(char* buffer, std::string_view text) {
  return CopyWholeCharacters(buffer, kMessageBufferSize, text);
}
