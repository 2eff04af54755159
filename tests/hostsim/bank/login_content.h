// What the bank serves a client's online login beyond the login transactions themselves: the
// field definitions InitCom fetches, the property files as one compressed collect file, the
// download lists (empty) and the server list QVHOSTS2.TXT naming the host. qvhostsim serves it as
// the demo bank; tests start their login host from it (tests/base/host/login_host_setup.h).
#pragma once

#include <string>

namespace hostsim {

class HostSim;

// The finance formats among the property files: each item is
// name:label:optional:type:rule:minimum:maximum.
extern const char kFinanceFormats[];

// The property files a login downloads, as one collect file ("@@" + name, then its text).
std::string PropertyCollectFile();

// Serves the files above. Call it once the transaction families are registered
// (RegisterStandardTransactions and any that add field definitions): the client is served the
// field definitions as they stand at this call.
void ServeLoginContent(HostSim& host);

// Serves the server list at kServerListPath: one server of this name at address
// ("127.0.0.1:<port>").
void ServeServerList(HostSim& host, const std::string& name, const std::string& address);

}  // namespace hostsim
