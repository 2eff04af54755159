// The code pages the text unit serves and how each is decoded and encoded. Internal to the
// platform library: code_page.cpp checks the configured ANSI code page against it and the
// converters pick their codec from it.
#pragma once

#include <cstdint>

namespace platform::detail {

enum class CodecKind {
  kSingleByte,  // an iconv table, one byte per character
  kDoubleByte,  // an iconv table with lead and trail bytes (CP936, CP950)
  kUtf8,        // this unit's own codec (exact replacement rules)
  kUtf16Le,     // this unit's own codec; as a byte text, two bytes per unit, low byte first
};

struct CodePageInfo {
  uint32_t code_page;
  CodecKind kind;
  // glibc's converter name; null for the Unicode forms.
  const char* iconv_name;
  // Double-byte code pages: the lead byte range and the trail byte test.
  unsigned char lead_min;
  unsigned char lead_max;
  bool (*is_trail)(unsigned char byte);
};

// The entry of a served code page (0 is not resolved here), or null.
const CodePageInfo* FindCodePage(uint32_t code_page);

// Whether a code page may stand as the ANSI code page (a served 8-bit code page).
bool IsAnsiCapable(uint32_t code_page);

}  // namespace platform::detail
