// The caller's message buffer of the C interface: 256 bytes that receive a message text. A text
// longer than 255 bytes is cut on a character boundary of the active ANSI code page (a
// double-byte character of code page 936 or 950, a UTF-8 sequence under 65001 is never split),
// and a zero byte always follows. No state; any thread.
#pragma once

#include <cstddef>
#include <string_view>

#include "framework/text/whole_character_text.h"

inline constexpr size_t kMessageBufferSize = 256;

// Copies text into buffer (kMessageBufferSize bytes) as described above; a null buffer is left
// alone. Returns the number of bytes copied before the zero.
size_t CopyToMessageBuffer(char* buffer, std::string_view text);
