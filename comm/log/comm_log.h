// The communication log, install folder + "SysProp\comm.log": one entry per line, each the Base64
// text (standard alphabet, "=" padding) of
//
//   tag "," time "," subject "," text
//
// followed by CR LF. Tags by level: 0 "[ERROR]", 1 "[WARN]", 2 "[INFO]", any other "UNKNOWN". The
// time is the local time in the C library's fixed 24-character form ("Wed Jun 30 21:49:08 1993").
// The file stays small: when it is larger than kCommLogMaxSize bytes at the time of writing, the
// entry replaces it.
//
// Threads and processes: the file is bytes (no text mode, so a line ends with exactly CR LF); one
// process-wide lock serialises the writers of the process, and each line is one write (appended
// under the file system's flock), so lines never interleave.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

#include "qvplatform/file_system.h"

namespace qvcom {

enum CommLogLevel : int { kCommLogError = 0, kCommLogWarn = 1, kCommLogInfo = 2 };

inline constexpr int64_t kCommLogMaxSize = 5120;
inline constexpr char kCommLogFile[] = "SysProp\\comm.log";

// The C library's asctime form of a time, without its line end.
std::string AsctimeText(const std::tm& time);

// The Base64 line of one entry, CR LF included.
std::string CommLogLine(int level, const std::string& time, const std::string& subject,
                        const std::string& text);

// Writes one entry with the current local time. False (nothing written) for an empty install
// folder, and false when the write failed.
bool AppendCommLog(const std::string& installFolder, const std::string& subject,
                   const std::string& text, int level,
                   platform::FileSystem& files = platform::DefaultFileSystem());

}  // namespace qvcom
