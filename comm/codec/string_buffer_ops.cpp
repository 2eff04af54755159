/*
 * Appends values to a caller's buffer in wire form but, unlike the packet writer, keeps no byte
 * sum and adds no trailer.
 */
#include "comm/codec/string_buffer_ops.h"

#include "comm/codec/wire_numbers.h"

namespace qvcom {

void AppendInt64(TStringBuffer& buffer, int64_t value) {
  std::string bytes;
  AppendBigEndian(bytes, static_cast<uint64_t>(value), 8);
  buffer.Append(bytes);
}

void AppendText(TStringBuffer& buffer, const std::string& text) { buffer.Append(text); }

std::string BufferText(const TStringBuffer& buffer) { return buffer.ToString(); }

}  // namespace qvcom
