// One-character values of the system information (company type, administration type, user
// type): stored in the global store as the text of that one character, the zero character as the
// empty text, so that other modules read them as ordinary texts.
#pragma once

#include <string>

// Writes the character's text under key (the zero character writes the empty text).
void SetOneCharValue(const std::string& key, char value);
// The first character of the text under key, or the zero character when it is empty; a longer
// text written by another module gives its first character. The store's TException passes.
char GetOneCharValue(const std::string& key);
