// qvhostsim: the simulated bank host for manual runs and demonstrations.
//   qvhostsim [port] [key-expansion label]
// Serves on 127.0.0.1 (port 0 or none: a free port, printed) until it is ended.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "hostsim/server/host_server.h"
#include "hostsim/transactions/transaction_families.h"

int main(int argc, char** argv) {
  const int port = argc > 1 ? std::atoi(argv[1]) : 0;
  const std::string label = argc > 2 ? argv[2] : "QVCom session key";
  hostsim::HostSim host(label);
  hostsim::RegisterStandardTransactions(host);
  const int bound = host.Start(port);
  if (bound < 0) {
    std::fprintf(stderr, "qvhostsim: port %d cannot be bound\n", port);
    return 1;
  }
  std::printf("qvhostsim listening on 127.0.0.1:%d\n", bound);
  std::fflush(stdout);
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  sigprocmask(SIG_BLOCK, &signals, nullptr);
  int received = 0;
  sigwait(&signals, &received);
  return 0;
}
