// Diagnostics of the platform layer. The platform reports what it tolerates (a path resolved by a
// case-insensitive match, a registry file it ignores) through one sink: standard error by
// default, replaceable by the program (to reach its own log) or by a test (to read the lines).
#pragma once

#include <functional>
#include <string_view>

#include "qvplatform/api.h"

namespace platform {

enum class LogLevel { kWarning, kError };

using LogSink = std::function<void(LogLevel, std::string_view)>;

// Writes one line "[qvplatform] WARNING: text" or "... ERROR: text" through the sink.
QVP_API void LogWarning(std::string_view text);
QVP_API void LogError(std::string_view text);

// Replaces the sink and returns the previous one; an empty sink restores standard error.
// Thread-safe; the sink is called without the platform's lock held.
QVP_API LogSink SetLogSink(LogSink sink);

}  // namespace platform
