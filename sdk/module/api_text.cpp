/*
 * Moves text between the module and fixed-size buffers owned by callers.
 */
#include "sdk/module/api_text.h"

#include <cstring>

#include "sdk/hostcall/result_buffer.h"

void WriteMessageBuffer(char* buffer, std::string_view text) { CopyToMessageBuffer(buffer, text); }

void WriteTraceBuffer(char* buffer, std::string_view text) {
  if (buffer == nullptr) return;
  // One byte is kept for the zero, which leaves 199 for text, or fewer when the cut would split a
  // character.
  const size_t length = WholeCharacterPrefix(text, kTraceBufferSize - 1);
  std::memcpy(buffer, text.data(), length);
  buffer[length] = '\0';
}

std::string ReadMessageBuffer(const char* buffer) {
  if (buffer == nullptr) return std::string();
  // The search is bounded, so a full buffer without a zero byte is taken whole and not read past
  // its end.
  const void* zero = std::memchr(buffer, '\0', kMessageBufferSize);
  const size_t length =
      zero != nullptr ? static_cast<const char*>(zero) - buffer : kMessageBufferSize;
  return std::string(buffer, length);
}

int FillCallerResultArray(char* array, const QVString& text) {
  return FillResultBuffer(array, kCallerResultArraySize, text);
}
