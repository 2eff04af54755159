#include "manager/monitoring/stats/timeout_check.h"

#include <cstdint>

#include "framework/types/qv_string.h"

namespace {

// White space as the C library's "C" locale knows it.
bool IsBlank(char ch) { return ch == ' ' || (ch >= '\t' && ch <= '\r'); }

// A decimal number as the C library's atol reads it: leading blanks and one sign allowed,
// reading stops at the first other character, no digits give 0. Saturates instead of
// overflowing.
int64_t LeadingNumber(const std::string& text) {
  size_t at = 0;
  while (at < text.size() && IsBlank(text[at])) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
  int64_t value = 0;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
    if (value > (INT64_MAX - 9) / 10) break;
    value = value * 10 + (text[at] - '0');
  }
  return negative ? -value : value;
}

}  // namespace

std::vector<std::string> TimedOutRequests(const std::string& trace_text, int64_t now) {
  std::vector<std::string> lines;
  for (const QVString& entry : QVString(trace_text).Split(" ;", false)) {
    const QVStringVector parts = entry.Split("=", false);
    if (parts.size() < 2) break;
    const std::string& name = parts[0];
    const std::string& value = parts[1];
    const size_t comma = value.find(',');
    if (comma == std::string::npos || comma + 1 == value.size()) break;
    const int64_t start = LeadingNumber(value.substr(comma + 1));
    // Saturating: a start far in the past or future must not overflow the difference.
    const int64_t elapsed = start < 0 && now > INT64_MAX + start ? INT64_MAX : now - start;
    if (elapsed > kRequestTimeoutSeconds) {
      lines.push_back("Request timeout:" + name + "/" + value.substr(0, comma) + "/" +
                      std::to_string(elapsed));
    }
  }
  return lines;
}
