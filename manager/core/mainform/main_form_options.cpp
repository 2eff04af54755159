/*
 * Turns a text of minutes into timer milliseconds.
 */
#include "manager/core/mainform/main_form_options.h"

#include <charconv>

uint32_t AutoLockInterval(const std::string& minutes) {
  int64_t value = 0;
  const char* end = minutes.data() + minutes.size();
  const auto [rest, error] = std::from_chars(minutes.data(), end, value);
  // Gives 71582: times 60000 that is 4294920000, which still fits 32 bits.
  constexpr int64_t kLongest = 0xFFFFFFFFLL / 60000;
  if (error != std::errc() || rest != end || value <= 0 || value > kLongest) return 0;
  return static_cast<uint32_t>(value * 60000);
}
