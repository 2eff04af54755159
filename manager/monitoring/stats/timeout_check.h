// The check for requests that have run too long, on the business module's trace text: entries
// separated by " ;", each "name=function,start" with the start in seconds since 1970. Every entry
// older than 120 seconds gives the trace-log line "Request timeout:" name "/" function "/"
// seconds. An entry without "=" or without a "," (or one that ends at its comma) ends the check:
// later entries are not examined.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Seconds a request may run before it is reported.
inline constexpr int64_t kRequestTimeoutSeconds = 120;

// The lines to write for the trace text at the time now (seconds since 1970), in entry order.
std::vector<std::string> TimedOutRequests(const std::string& trace_text, int64_t now);
