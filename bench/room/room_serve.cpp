// The HTTP, HTTPS or SOCKET request service alone, for measuring the waiting room from outside
// with the tests' load client (tests/manager/service/load_client) and good clients of one's own:
//
//   room_serve <HTTP|HTTPS|SOCKET> <allowed address|-> [<key file> <certificate file> <password>]
//
// Listens on a free port of 127.0.0.1 with the default limits (a room of 10,000), prints
// "port <n> pid <its process>", answers every request "<ok/>" and, with an allowed address, lets
// only that one in (others are refused as the address check refuses them). When standard input ends
// it prints the most its gathering budget counted, stops, and prints the processor time it used
// and its peak resident memory (VmHWM: every moment counts, also the service's last connections
// ending as it stops).
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>

#include "manager/core/service/http_service.h"
#include "manager/core/service/socket_service.h"
#include "quiet_manager_port.h"
#include "resident_memory.h"

namespace {

class EchoPort final : public QuietManagerPort {
 public:
  explicit EchoPort(std::string allowed) : allowed_(std::move(allowed)) {}
  bool ClientAllowed(const std::string& client) override {
    return allowed_ == "-" || client == allowed_;
  }
  std::string HandleRequest(const std::string&, const std::string&) override { return "<ok/>"; }
  std::string Process(const std::string&, const std::string&, RequestValues&) override {
    return "<ok/>";
  }

 private:
  const std::string allowed_;
};

// Waits until standard input ends, then prints the most the gathering budget counted (sampled
// every 50 ms).
void ServeUntilInputEnds(const std::function<size_t()>& gathered) {
  std::atomic<bool> ended{false};
  std::atomic<size_t> gathered_peak{0};
  std::thread sampler([&] {
    while (!ended.load()) {
      gathered_peak.store(std::max(gathered_peak.load(), gathered()));
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  });
  char ignored[64];
  while (read(STDIN_FILENO, ignored, sizeof ignored) > 0) {
  }
  ended.store(true);
  sampler.join();
  std::printf("gathered at most %zu MB\n", gathered_peak.load() >> 20);
  std::fflush(stdout);
}

// What the accepting loop did: the connections accepted, those handed over because its holding
// area was full, and the most it held at once.
void PrintAccepted(const ConnectionAcceptor::Counts& counts) {
  std::printf("accepted %llu, handed over with the holding area full %llu, held at most %zu\n",
              static_cast<unsigned long long>(counts.accepted),
              static_cast<unsigned long long>(counts.handed_when_full), counts.most_held);
  std::fflush(stdout);
}

// Once the service has stopped: the processor time used and the peak resident memory.
void PrintUse() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("cpu %.1f s (user %.1f, system %.1f); peak resident (VmHWM) %.0f MB\n",
              usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
                  (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6,
              usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6,
              usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6, PeakResidentMegabytes());
  std::fflush(stdout);
}

// Prints the port the started service is bound to, or the error; false on the error. Takes the
// service, not its port: the port is read only once the start has bound it.
template <typename Service>
bool Started(bool started, const Service& service, const std::string& error) {
  if (!started) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return false;
  }
  std::printf("port %d pid %d\n", service.BoundPort(), static_cast<int>(getpid()));
  std::fflush(stdout);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 6) {
    std::fprintf(stderr,
                 "usage: room_serve <HTTP|HTTPS|SOCKET> <allowed address|-> [<key> <crt> <pw>]\n");
    return 2;
  }
  rlimit limit{};
  getrlimit(RLIMIT_NOFILE, &limit);
  limit.rlim_cur = limit.rlim_max;
  setrlimit(RLIMIT_NOFILE, &limit);
  EchoPort port(argv[2]);
  std::string error;
  if (std::string(argv[1]) == "SOCKET") {
    SocketService service(port, ServiceLimits::FromSettings());
    if (!Started(service.Start("127.0.0.1", 0, error), service, error)) return 1;
    ServeUntilInputEnds([&] { return service.GatheredBytes(); });
    PrintAccepted(service.AcceptorCounts());
    service.Stop();
    PrintUse();
    return 0;
  }
  TlsContext tls;
  if (argc == 6) {
    tls = MakeServerTlsContext(TlsFiles{argv[3], argv[4], argv[4]}, argv[5], error);
    if (!tls) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
  }
  HttpService service(port, ServiceLimits::FromSettings());
  if (!Started(service.Start(argv[1], "127.0.0.1", 0, std::move(tls), error), service, error)) {
    return 1;
  }
  ServeUntilInputEnds([&] { return service.GatheredBytes(); });
  PrintAccepted(service.AcceptorCounts());
  service.Stop();
  PrintUse();
  return 0;
}
