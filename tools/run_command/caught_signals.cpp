/*
 * Reads a process's status text from /proc and tests one signal's bit in a hexadecimal mask line.
 * The parsing takes plain text, so it works without a live process.
 */
#include "tools/run_command/caught_signals.h"

#include <charconv>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

bool StatusMaskHas(std::string_view status, std::string_view field, int signal_number) {
  // Keeps the shift below within the mask's 64 bits.
  if (signal_number < 1 || signal_number > 64) return false;
  for (size_t start = 0; start < status.size();) {
    size_t end = status.find('\n', start);
    if (end == std::string_view::npos) end = status.size();
    std::string_view line = status.substr(start, end - start);
    start = end + 1;
    // The colon must follow the name directly, so a field that is only a prefix of a longer name
    // doesn't match.
    if (line.size() <= field.size() || line.substr(0, field.size()) != field ||
        line[field.size()] != ':') {
      continue;
    }
    line.remove_prefix(field.size() + 1);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    uint64_t mask = 0;
    const auto [rest, error] = std::from_chars(line.data(), line.data() + line.size(), mask, 16);
    if (error != std::errc() || line.empty()) return false;
    // Signal n is bit n-1: 15 is bit 14, set in mask 4000.
    return (mask >> (signal_number - 1)) & 1u;
  }
  return false;
}

bool ProcessCatches(pid_t pid, int signal_number) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  if (!in) return false;
  std::ostringstream status;
  status << in.rdbuf();
  return StatusMaskHas(status.str(), "SigCgt", signal_number);
}
