// Byte rules of the field checks that no other unit of the framework offers yet: the host length
// of a text, the legal-text test and the SWIFT character test. Stateless, re-entrant.
#pragma once

#include <string>

// The byte length plus 2 for every run of consecutive double-byte characters (a byte of 0x80 or
// above starts a character of two bytes), as the host counts the shift bytes around such a run.
int GetHostLength(const std::string& text);

// True when every byte is printable ASCII (32 to 126), TAB, CR, LF or FF, or belongs to a GBK
// double-byte pair (lead 0x81 to 0xFE, trail 0x40 to 0x7E or 0x80 to 0xFE). True for "".
bool IsLegalText(const std::string& text);

// Empty text when every byte is a letter, a digit, CR, LF, a blank or one of ' ( ) + , - . / :;
// otherwise the message key "ed16".
std::string ValidateSwiftText(const std::string& text);
