// The installer's text and file-information functions: placeholder replacement, ASCII case
// changes, and the version text, extension and modification time of a file in the forms the
// installer compares. Texts are 8-bit bytes; every function returns a new text. Stateless; any
// thread.
#pragma once

#include <cstdint>
#include <string>

#include "qvplatform/file_system.h"

// Replaces the first occurrence of `search` (never empty) by `replacement`, and with `all` every
// further one, searching on after each inserted text so that it is never searched again.
std::string ReplaceAll(std::string text, const char* search, const char* replacement, bool all);
std::string ReplaceAll(std::string text, const std::string& search, const std::string& replacement,
                       bool all);
std::string ReplaceAll(std::string text, const char* search, const std::string& replacement,
                       bool all);

// "a"-"z" to "A"-"Z" (and back); every other byte unchanged.
std::string ToUpper(std::string text);
std::string ToLower(std::string text);

// The FileVersion string of the file's version resource (the ".qvversion" section of a module
// built by the project), or empty when the file has none.
std::string GetFileVersionText(const std::string& path,
                               platform::FileSystem& fs = platform::DefaultFileSystem());

// The text after the last "." of the path, or empty when it holds none: "C:\a.b\file" gives
// "b\file".
std::string GetFileExtension(const std::string& path);

// A file time (100-nanosecond intervals since 1601-01-01 UTC) in local time as the fourteen digits
// yyyymmddhhmmss; empty when it cannot be converted.
std::string FileTimeToText(uint64_t fileTime);
