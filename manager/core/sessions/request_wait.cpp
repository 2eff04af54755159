#include "manager/core/sessions/request_wait.h"

#include <cstdint>

#include "qvplatform/settings.h"

namespace {

// The exchanges a bounded wait allows for: the request served before it, the keep-alive and
// the request itself.
constexpr int kExchanges = 3;
constexpr int64_t kDefaultChannelTimeoutMs = 60'000;

}  // namespace

std::chrono::milliseconds ChannelTimeout() {
  int64_t value = 0;
  if (!platform::ReadSettingInt("ChannelPostTimeoutMs", &value) || value <= 0) {
    value = kDefaultChannelTimeoutMs;
  }
  return std::chrono::milliseconds(value);
}

std::chrono::milliseconds SessionRequestBound() { return ChannelTimeout() * kExchanges; }
