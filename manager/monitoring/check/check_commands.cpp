/*
 * Builds fixed argument vectors for the check's programs and puts the target in unchanged.
 */
#include "manager/monitoring/check/check_commands.h"

namespace syscheck {

probes::CommandLine NetworkConfigCommand() { return {"ip", "addr", "show"}; }

probes::CommandLine PingCommand(const std::string& address) {
  return {"ping", "-c", "4", "-W", "4", address};
}

probes::CommandLine TraceRouteCommand(const std::string& address) {
  return {"traceroute", "-m", "15", "-w", "0.2", address};
}

// 1472 data bytes plus 8 of ICMP header and 20 of IPv4 header make 1500.
probes::CommandLine FullPacketPingCommand(const std::string& gateway) {
  return {"ping", "-c", "4", "-W", "4", "-M", "do", "-s", "1472", gateway};
}

}  // namespace syscheck
