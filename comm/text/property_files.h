// Files of key=value lines, and the two file helpers they share. Every call goes through the
// platform's file-system seam (qvplatform/file_system.h), which the caller passes in; files are
// bytes (there is no text mode to turn a line end into CR CR LF).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "comm/text/key_value_text.h"
#include "qvplatform/file_system.h"

namespace qvcom {

enum class SaveMode {
  kAppend,   // appended in one write (the C library's "a+")
  kReplace,  // the whole file replaced ("w+b", "wb"), atomically
};

// True when every byte was written.
bool SaveTextToFile(platform::FileSystem& files, const std::string& path, std::string_view text,
                    SaveMode mode);

// The file's length in bytes; -1 when it does not exist or cannot be read.
int64_t GetFileSize(platform::FileSystem& files, const std::string& path);

// Reads the whole file and parses its CR LF separated pairs. With `create` a missing file is made
// empty first. False when the file can neither be read nor made.
bool ReadPropertyFile(platform::FileSystem& files, const std::string& path, TextMap* map,
                      bool create);

// The pairs joined by CR LF (no separator after the last), replacing the file.
bool WritePropertyFile(platform::FileSystem& files, const std::string& path, const TextMap& map);

}  // namespace qvcom
