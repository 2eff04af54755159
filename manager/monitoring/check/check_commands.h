// The programs the system check runs, in their Linux form (argument vectors for
// probes::CommandRunner; the address or gateway is always the last argument):
//   network configuration   ip addr show
//   reachability            ping -c 4 -W 4 <address>             (4 echoes, 4 s wait for each)
//   route                   traceroute -m 15 -w 0.2 <address>     (15 hops, 200 ms per reply)
//   full-size packet        ping -c 4 -W 4 -M do -s 1472 <gateway> (don't fragment, 1472 bytes)
#pragma once

#include <string>

#include "manager/monitoring/probes/console_command.h"

namespace syscheck {

probes::CommandLine NetworkConfigCommand();
probes::CommandLine PingCommand(const std::string& address);
probes::CommandLine TraceRouteCommand(const std::string& address);
probes::CommandLine FullPacketPingCommand(const std::string& gateway);

}  // namespace syscheck
