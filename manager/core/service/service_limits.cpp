#include "manager/core/service/service_limits.h"

#include "qvplatform/settings.h"

namespace {

int64_t SettingOr(const char* name, int64_t fallback, int64_t lowest) {
  int64_t value = 0;
  if (!platform::ReadSettingInt(name, &value) || value < lowest) {
    return fallback;
  }
  return value;
}

}  // namespace

ServiceLimits ServiceLimits::FromSettings() {
  ServiceLimits limits;
  limits.connection_workers = static_cast<size_t>(
      SettingOr("ServiceConnectionLimit", static_cast<int64_t>(limits.connection_workers), 1));
  limits.request_read_timeout = std::chrono::milliseconds(
      SettingOr("ServiceRequestReadTimeoutMs", limits.request_read_timeout.count(), 1));
  limits.write_timeout = std::chrono::milliseconds(
      SettingOr("ServiceWriteTimeoutMs", limits.write_timeout.count(), 1));
  return limits;
}
