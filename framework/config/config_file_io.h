// File access of the configuration formats, kept in one place so that every read and write of
// TIni-family files goes through the same two functions.
#pragma once

#include <string>

namespace config_file_io {

// Reads the whole file into content. With createWhenMissing the file is opened for appending and
// reading (a missing file is created empty), otherwise for reading only. Returns false, with
// content unchanged, when the file cannot be opened or reads short.
bool ReadWholeFile(const std::string& path, bool createWhenMissing, std::string& content);

// Creates or truncates the file and writes text to it. Returns true when every byte was written.
bool WriteWholeFile(const std::string& path, const std::string& text);

// The text of a file image up to its first NUL byte: the configuration readers take a NUL inside a
// file as the end of its text.
std::string TextUpToNul(const std::string& bytes);

}  // namespace config_file_io
