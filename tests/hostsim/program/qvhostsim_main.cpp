// qvhostsim: the simulated bank host for manual runs and demonstrations.
//   qvhostsim [--https] [--pki FOLDER] [port] [key-expansion label]
// Serves on 127.0.0.1 (port 0 or none: a free port, printed) until it is ended. --https listens
// with the test PKI's TLS certificate for 127.0.0.1; --pki names the test PKI folder (by default
// the one of this build, tools/test_pki), whose BankRoots.pem the client must trust.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "hostsim/server/host_server.h"
#include "hostsim/transactions/transaction_families.h"

int main(int argc, char** argv) {
  hostsim::HostOptions options;
  std::vector<std::string> positional;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--https") {
      options.https = true;
    } else if (arg == "--pki" && i + 1 < argc) {
      options.pkiFolder = std::string(argv[++i]) + "/";
    } else {
      positional.push_back(arg);
    }
  }
  const int port = positional.size() > 0 ? std::atoi(positional[0].c_str()) : 0;
  const std::string label = positional.size() > 1 ? positional[1] : "QVCom session key";
  // Blocked before the server's threads start, so that they inherit the mask and only sigwait
  // takes the signals.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  try {
    hostsim::HostSim host(label, options);
    host.SetHostList("127.0.0.1\r\n");
    hostsim::RegisterStandardTransactions(host);
    const int bound = host.Start(port);
    if (bound < 0) {
      std::fprintf(stderr, "qvhostsim: port %d cannot be bound\n", port);
      return 1;
    }
    host.ServeFile("QuayView/QVHOSTS2.TXT", "name=QV Test Bank ;host=127.0.0.1 ;\r\n");
    std::printf("qvhostsim listening on %s://127.0.0.1:%d\n", options.https ? "https" : "http",
                bound);
    std::fflush(stdout);
    int received = 0;
    sigwait(&signals, &received);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "qvhostsim: %s\n", error.what());
    return 1;
  }
  return 0;
}
