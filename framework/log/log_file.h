// The file operations of the framework log, safe for many threads and processes: every append and
// every trim holds an exclusive flock on the log file, and an append whose file was replaced by a
// trim while it waited for the lock opens the new file again.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {
class FileSystem;
}

namespace log_file {

// Appends the entry with one write under the lock, creating the file when missing. False when the
// file cannot be opened or written (nothing else happens then).
bool AppendEntry(const std::string& path, std::string_view entry);

// When the file is larger than `limit` bytes: keeps what follows the first CR at or after offset
// limit / 2 (the CR and the LF after it are dropped; the search stops at a zero byte) and
// replaces the file by a temporary file in the same folder holding the kept part, renamed over
// it (through `fs`, so a failure there leaves the file as it was). Nothing happens when the file
// is missing, not larger than the limit, has no such CR, or nothing would be kept. Returns whether
// the file was cut.
bool TrimFile(platform::FileSystem& fs, const std::string& path, uint32_t limit);

}  // namespace log_file
