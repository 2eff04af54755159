#include "hostsim/transactions/transaction_families.h"

#include "hostsim/server/host_server.h"

namespace hostsim {

void RegisterStandardTransactions(HostSim& host) {
  // Each family adds one call here.
  (void)host;
}

}  // namespace hostsim
