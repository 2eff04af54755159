#include "module/api_text.h"

#include <algorithm>
#include <cstring>

#include "hostcall/result_buffer.h"
#include "qvplatform/code_page.h"

namespace {

constexpr uint32_t kUtf8CodePage = 65001;

bool IsDoubleByteCodePage(uint32_t codePage) { return codePage == 936 || codePage == 950; }

// The length of the character that begins with this byte, as the code page reads it.
size_t CharacterLength(uint32_t codePage, unsigned char lead) {
  if (lead < 0x80) return 1;
  if (IsDoubleByteCodePage(codePage)) return lead >= 0x81 && lead <= 0xFE ? 2 : 1;
  if (codePage == kUtf8CodePage) {
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    if (lead >= 0xE0) return lead <= 0xEF ? 3 : 1;
    if (lead >= 0xC2) return 2;
  }
  return 1;
}

void WriteCut(char* buffer, size_t size, std::string_view text) {
  if (buffer == nullptr || size == 0) return;
  const std::string_view kept = CutOnCharacterBoundary(text, size - 1);
  std::memcpy(buffer, kept.data(), kept.size());
  buffer[kept.size()] = '\0';
}

}  // namespace

std::string_view CutOnCharacterBoundary(std::string_view text, size_t maxBytes) {
  if (text.size() <= maxBytes) return text;
  const uint32_t codePage = platform::AnsiCodePage();
  size_t end = 0;
  while (end < text.size()) {
    const size_t next = end + CharacterLength(codePage, static_cast<unsigned char>(text[end]));
    if (next > maxBytes) break;
    end = next;
  }
  return text.substr(0, end);
}

void WriteMessageBuffer(char* buffer, std::string_view text) {
  WriteCut(buffer, kMessageBufferSize, text);
}

void WriteTraceBuffer(char* buffer, std::string_view text) {
  WriteCut(buffer, kTraceBufferSize, text);
}

std::string ReadMessageBuffer(const char* buffer) {
  if (buffer == nullptr) return std::string();
  const void* zero = std::memchr(buffer, '\0', kMessageBufferSize);
  const size_t length =
      zero != nullptr ? static_cast<const char*>(zero) - buffer : kMessageBufferSize;
  return std::string(buffer, length);
}

int FillCallerResultArray(char* array, const QVString& text) {
  return FillResultBuffer(array, kCallerResultArraySize, text);
}
