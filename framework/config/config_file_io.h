// File access of the configuration formats: every read and write of a TIni-family file goes
// through these two functions and so through the platform's file-system seam (paths in Windows or
// Linux form).
#pragma once

#include <string>

#include "qvplatform/file_system.h"

namespace config_file_io {

// Reads the whole file into content. With createWhenMissing a missing file is created empty
// first (an existing one is left as it is). Returns false, with content unchanged, when the file
// cannot be created or read.
bool ReadWholeFile(platform::FileSystem& fs, const std::string& path, bool createWhenMissing,
                   std::string& content);

// Replaces the file's content by text (created when missing). The replacement is atomic: on
// failure the file keeps its old content. Returns true when every byte was written.
bool WriteWholeFile(platform::FileSystem& fs, const std::string& path, const std::string& text);

// The text of a file image up to its first NUL byte: the configuration readers take a NUL inside a
// file as the end of its text.
std::string TextUpToNul(const std::string& bytes);

}  // namespace config_file_io
