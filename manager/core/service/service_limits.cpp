/*
 * Builds the service limits by laying the settings over the struct's defaults. Each lookup passes
 * the field's present value as its fallback, so an absent setting leaves the default in place. The
 * keep-alive limits and the largest request are not looked up and keep their defaults.
 */
#include "manager/core/service/service_limits.h"

#include "qvplatform/settings.h"

namespace {

// A value below the lowest is replaced by the fallback, not raised to the lowest: with lowest 1
// and fallback 64, a setting of 0 gives 64.
int64_t SettingOr(const char* name, int64_t fallback, int64_t lowest) {
  int64_t value = 0;
  if (!platform::ReadSettingInt(name, &value) || value < lowest) {
    return fallback;
  }
  return value;
}

size_t CountSetting(const char* name, size_t fallback) {
  // The lowest of 1 keeps negative values from the cast, where -1 would turn into a huge count.
  return static_cast<size_t>(SettingOr(name, static_cast<int64_t>(fallback), 1));
}

std::chrono::milliseconds TimeSetting(const char* name, std::chrono::milliseconds fallback) {
  return std::chrono::milliseconds(SettingOr(name, fallback.count(), 1));
}

}  // namespace

ServiceLimits ServiceLimits::FromSettings() {
  ServiceLimits limits;
  limits.connection_workers = CountSetting("ServiceConnectionLimit", limits.connection_workers);
  limits.connections_per_address =
      CountSetting("ServiceConnectionsPerAddress", limits.connections_per_address);
  limits.idle_connection_limit =
      CountSetting("ServiceIdleConnectionLimit", limits.idle_connection_limit);
  limits.gathered_bytes_limit =
      CountSetting("ServiceGatheredBytesLimit", limits.gathered_bytes_limit);
  limits.request_read_timeout =
      TimeSetting("ServiceRequestReadTimeoutMs", limits.request_read_timeout);
  limits.request_min_rate = CountSetting("ServiceRequestMinRate", limits.request_min_rate);
  limits.handshake_timeout = TimeSetting("ServiceHandshakeTimeoutMs", limits.handshake_timeout);
  limits.write_timeout = TimeSetting("ServiceWriteTimeoutMs", limits.write_timeout);
  return limits;
}
