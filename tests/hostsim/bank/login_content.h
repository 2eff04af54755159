// What the bank serves a client's online login beyond the login transactions themselves: the
// field definitions InitCom fetches, the property files as one compressed collect file, the
// download lists (empty) and the server list QVHOSTS2.TXT naming the host. qvhostsim serves it as
// the demo bank; tests start their login host from it (tests/base/host/login_host_setup.h).
#pragma once

#include <map>
#include <string>

namespace hostsim {

class HostSim;

// The finance formats among the property files: each item is
// name:label:optional:type:rule:minimum:maximum.
extern const char kFinanceFormats[];

// Property files by name (for example "newhostparam.ini") with their texts.
using PropertyFiles = std::map<std::string, std::string>;

// The property files a login downloads, as one collect file ("@@" + name, then its text): each
// file holds an empty section, the finance formats kFinanceFormats and the system parameters a
// certificate renewal period, unless `replaced` gives the file's text.
std::string PropertyCollectFile(const PropertyFiles& replaced = {});

// Serves the files above. Call it once the transaction families are registered
// (RegisterStandardTransactions and any that add field definitions): the client is served the
// field definitions as they stand at this call.
void ServeLoginContent(HostSim& host, const PropertyFiles& replaced = {});

// Serves the server list at kServerListPath: one server of this name at address
// ("127.0.0.1:<port>").
void ServeServerList(HostSim& host, const std::string& name, const std::string& address);

}  // namespace hostsim
