/*
 * Shortens text to a byte limit by walking it from the front, because in a double-byte code page a
 * trail byte can look like a lead byte and the cut alone tells nothing. The copying routine
 * reserves one byte for the terminating zero and leaves the search for the cut to the prefix
 * routine.
 */
#include "framework/text/whole_character_text.h"

#include <cstdint>
#include <cstring>

#include "qvplatform/code_page.h"

namespace {

constexpr uint32_t kUtf8CodePage = 65001;

bool IsDoubleByteCodePage(uint32_t codePage) { return codePage == 936 || codePage == 950; }

// The byte length of the character that begins with lead in the code page.
size_t CharacterLength(unsigned char lead, uint32_t codePage) {
  if (IsDoubleByteCodePage(codePage)) return lead >= 0x81 && lead <= 0xFE ? 2 : 1;
  if (codePage == kUtf8CodePage) {
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    if (lead >= 0xE0) return lead <= 0xEF ? 3 : 1;
    if (lead >= 0xC2) return 2;
  }
  // Bytes that lead no longer character count as one, so the walk moves forward on malformed text
  // too.
  return 1;
}

}  // namespace

size_t WholeCharacterPrefix(std::string_view text, size_t limit) {
  if (text.size() <= limit) return text.size();
  const uint32_t codePage = platform::AnsiCodePage();
  size_t length = 0;
  while (length < text.size()) {
    const size_t next =
        length + CharacterLength(static_cast<unsigned char>(text[length]), codePage);
    // Under 65001 with limit 3, "a省" (1 + 3 bytes) reaches 1, then 4 > 3 stops it at 1.
    if (next > limit) break;
    length = next;
  }
  return length;
}

size_t CopyWholeCharacters(char* buffer, size_t size, std::string_view text) {
  if (buffer == nullptr || size == 0) return 0;
  const size_t length = WholeCharacterPrefix(text, size - 1);
  std::memcpy(buffer, text.data(), length);
  buffer[length] = '\0';
  return length;
}
