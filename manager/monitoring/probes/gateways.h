// The default gateways of the machine's network adapters, from the kernel's routing table
// (/proc/net/route): the gateway of every route that has one, in the table's order, each once.
//
// Threads: any thread; no state.
#pragma once

#include <string>
#include <vector>

#include "qvplatform/file_system.h"

namespace probes {

// The gateways of a /proc/net/route text as dotted addresses ("192.168.1.1"): every line with
// the gateway flag (0x2) and a gateway other than 0.0.0.0. The header line and lines that are not
// well formed are skipped.
std::vector<std::string> ParseRouteGateways(const std::string& routeTable);

// False when the routing table cannot be read.
bool ReadGateways(std::vector<std::string>& gateways,
                  platform::FileSystem& fileSystem = platform::DefaultFileSystem());

}  // namespace probes
