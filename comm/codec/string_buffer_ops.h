// Typed appends to a bare TStringBuffer, for byte strings built outside a packet (the content a
// request signature covers): integers in the packet's big-endian form, texts as their bytes.
#pragma once

#include <cstdint>
#include <string>

#include "framework/types/t_string_buffer.h"

namespace qvcom {

// 8 bytes, high byte first.
void AppendInt64(TStringBuffer& buffer, int64_t value);
// The text's bytes, no length.
void AppendText(TStringBuffer& buffer, const std::string& text);
// A copy of every byte appended so far.
std::string BufferText(const TStringBuffer& buffer);

}  // namespace qvcom
