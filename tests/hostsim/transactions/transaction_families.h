// The host's transactions come in families, one file each under transactions/, each with its own
// Register function. RegisterStandardTransactions installs every family: qvhostsim serves them
// all, and end-to-end tests start from the same set.
#pragma once

namespace hostsim {

class HostSim;

void RegisterStandardTransactions(HostSim& host);

}  // namespace hostsim
