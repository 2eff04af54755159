// The server transactions of the simulated host, served from the host's ServerContent:
//
//   4205  connection test: return code 0
//   4240  server clock: the client's local clock basis plus the content's shift, milliseconds
//   4105  server date and time: the content's fixed parts, else the clock broken down
//   4104  server properties: count, then key and value strings; an unknown name has none
//   4106  one server file: its bytes as a string; an unknown name is refused
//   2306  several files, names joined by " ;": one string per name; an unknown name is refused
//   4241  the server's public key text
//
// By default the host serves empty field definitions ("flddef.ini", "svrflddef.ini"), so that a
// client's InitCom completes.
#pragma once

namespace hostsim {

class HostSim;

void RegisterServerTransactions(HostSim& host);

}  // namespace hostsim
