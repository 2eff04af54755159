// The columns a character takes on a terminal, as the typed login's echo erases it: two for the
// wide characters of East Asian scripts (a Chinese login name's), none for a combining mark or a
// zero-width character, one for the rest.
//
// Threads: any.
#pragma once

#include <string_view>

// The columns of the first character of the UTF-8 text (a byte that begins no valid sequence
// counts as one column).
int CharacterColumns(std::string_view utf8);
