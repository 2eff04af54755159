// Cutting texts into callers' fixed buffers without splitting a character of the active ANSI code
// page: a double-byte character of code page 936 or 950, a UTF-8 sequence under 65001, is kept
// whole or left out whole. No state; any thread.
#pragma once

#include <cstddef>
#include <string_view>

// The length of the longest prefix of text that holds whole characters and at most limit bytes.
size_t WholeCharacterPrefix(std::string_view text, size_t limit);

// Copies the longest whole-character prefix of text that fits size - 1 bytes into buffer and a
// zero byte after it; a null buffer or a size of 0 is left alone. Returns the bytes copied.
size_t CopyWholeCharacters(char* buffer, size_t size, std::string_view text);
