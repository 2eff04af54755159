// The words whose traditional form a character-for-character mapping cannot give: each of their
// characters has several traditional forms, of which the character table holds the most frequent
// one (志 stays 志, as in 意志, but a log is a 日誌). Every conversion into traditional characters
// (chinese_variants.h) writes them in the form of the word, at run time and when the resource
// databases are built alike. Internal to the platform library.
#pragma once

#include <string>

namespace platform::detail {

// Rewrites, in text already mapped character by character, each word of the table as the word is
// written. The replacements keep the text's length.
void WriteTraditionalWords(std::u32string& text);

}  // namespace platform::detail
