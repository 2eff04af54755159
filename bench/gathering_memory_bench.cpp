// The HTTP service's resident memory while many addresses hold partial requests, against its
// gathering budget (default limits: a room of 10,000, a budget of 256 MB), and what its good
// clients get meanwhile. The load client (tests/manager/service/load_client) holds the partial
// requests from as many loopback addresses, each a byte short of its body, and opens a
// connection again at once when the service ends it; beside it a good client sends a small
// request every 0.25 s and a 2 MB upload every 2 s from an address of its own.
//   manager_memory/partial_requests/24k   10,300 addresses, 24 KB each (247 MB, under the budget)
//   manager_memory/partial_requests/64k   10,300 addresses, 64 KB each (past the budget)
//   manager_memory/partial_requests/900k  300 addresses x 30, 900 KB each
//   manager_memory/partial_requests/7m    33 addresses, 7 MB each (231 MB), whose client ends
//                                         them all at once at the end of the wave
// Counters: rss_peak_mb (the process's resident memory at its highest, VmHWM: from the start of
// the wave until its connections have ended, those of the load client ended together by its
// release), rss_sampled_peak_mb (the highest of samples every 100 ms), rss_before_mb,
// gathered_peak_mb (what the budget counted at its highest), and of the good client's requests
// and uploads those answered, refused (SDKM290) and closed with nothing (silent; must be 0).
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "manager/core/service/http_service.h"
#include "quiet_manager_port.h"
#include "resident_memory.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr auto kWave = 20s;
constexpr char kGoodAddress[] = "127.0.0.3";

class EchoPort final : public QuietManagerPort {
 public:
  std::string HandleRequest(const std::string&, const std::string&) override { return "<ok/>"; }
  std::string Process(const std::string&, const std::string&, RequestValues&) override {
    return "<ok/>";
  }
};

// The load client holding the partial requests until Release.
class Attackers {
 public:
  Attackers(int port, size_t connections, size_t addresses, size_t body_bytes) {
    int in[2], out[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) return;
    const std::vector<std::string> arguments = {QV_MANAGER_LOAD_CLIENT,
                                                "hold",
                                                "http",
                                                std::to_string(port),
                                                std::to_string(connections),
                                                "0",
                                                "1000",  // 127.0.3.232 on
                                                std::to_string(addresses),
                                                std::to_string(body_bytes),
                                                "reopen"};
    child_ = fork();
    if (child_ == 0) {
      dup2(in[0], STDIN_FILENO);
      dup2(out[1], STDOUT_FILENO);
      std::vector<char*> argv;
      for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    to_child_ = in[1];
    from_child_ = out[0];
    // "held <n>" once every connection is open.
    char line[64] = {};
    size_t at = 0;
    while (at + 1 < sizeof line && read(from_child_, line + at, 1) == 1 && line[at] != '\n') ++at;
    held_ = std::string(line).rfind("held ", 0) == 0;
  }
  ~Attackers() { Release(); }
  bool held() const { return held_; }
  // Ends the hold; how many connections the load client opened again after the service ended
  // them.
  size_t Release() {
    if (to_child_ < 0) return 0;
    close(to_child_);
    to_child_ = -1;
    std::string said;
    char bytes[256];
    for (ssize_t n; (n = read(from_child_, bytes, sizeof bytes)) > 0;) {
      said.append(bytes, static_cast<size_t>(n));
    }
    waitpid(child_, nullptr, 0);
    close(from_child_);
    const size_t at = said.find("reopened ");
    return at == std::string::npos ? 0 : std::stoul(said.substr(at + 9));
  }

 private:
  pid_t child_ = -1;
  int to_child_ = -1;
  int from_child_ = -1;
  bool held_ = false;
};

enum class Outcome { kAnswered, kRefused, kSilent };

// One request from the good client's address, answered within 30 s or not.
Outcome Send(int port, const std::string& request) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in local{};
  local.sin_family = AF_INET;
  inet_pton(AF_INET, kGoodAddress, &local.sin_addr);
  sockaddr_in service{};
  service.sin_family = AF_INET;
  service.sin_port = htons(static_cast<uint16_t>(port));
  service.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::string answer;
  if (bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0 &&
      connect(fd, reinterpret_cast<sockaddr*>(&service), sizeof service) == 0) {
    // The answer may come before the request is all sent (a refusal): read as it is written.
    size_t sent = 0;
    const auto until = Clock::now() + 30s;
    for (;;) {
      pollfd descriptor{fd, static_cast<short>(POLLIN | (sent < request.size() ? POLLOUT : 0)), 0};
      if (Clock::now() >= until || poll(&descriptor, 1, 100) < 0) break;
      if (descriptor.revents & (POLLIN | POLLHUP | POLLERR)) {
        char bytes[4096];
        const ssize_t n = recv(fd, bytes, sizeof bytes, MSG_DONTWAIT);
        if (n <= 0) break;
        answer.append(bytes, static_cast<size_t>(n));
      } else if (descriptor.revents & POLLOUT) {
        const ssize_t n =
            send(fd, request.data() + sent, std::min<size_t>(request.size() - sent, 256 * 1024),
                 MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n > 0) sent += static_cast<size_t>(n);
      }
    }
  }
  close(fd);
  if (answer.find("<ok/>") != std::string::npos) return Outcome::kAnswered;
  return answer.find("SDKM290") != std::string::npos ? Outcome::kRefused : Outcome::kSilent;
}

std::string Post(size_t body_bytes) {
  return "POST / HTTP/1.1\r\nHost: x\r\nConnection: close\r\nContent-Length: " +
         std::to_string(body_bytes) + "\r\n\r\n" + std::string(body_bytes, 'g');
}

struct Tally {
  std::atomic<int> outcomes[3] = {};
  void Add(Outcome outcome) { outcomes[static_cast<int>(outcome)].fetch_add(1); }
  void Report(benchmark::State& state, const std::string& what) const {
    state.counters[what + "_answered"] = outcomes[0].load();
    state.counters[what + "_refused"] = outcomes[1].load();
    state.counters[what + "_silent"] = outcomes[2].load();
  }
};

void BM_PartialRequests(benchmark::State& state) {
  const auto connections = static_cast<size_t>(state.range(0));
  const auto addresses = static_cast<size_t>(state.range(1));
  const auto body_bytes = static_cast<size_t>(state.range(2));
  signal(SIGPIPE, SIG_IGN);
  for (auto _ : state) {
    EchoPort port;
    HttpService service(port, ServiceLimits{});
    std::string error;
    if (!service.Start("HTTP", "127.0.0.1", 0, nullptr, error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    const double before = ResidentMegabytes();
    ResetPeakResident();
    Attackers attackers(service.BoundPort(), connections, addresses, body_bytes);
    if (!attackers.held()) {
      state.SkipWithError("the load client did not hold its connections");
      return;
    }
    Tally small, uploads;
    std::atomic<bool> done{false};
    std::thread small_client([&] {
      // Each on a thread of its own, so that one waiting for its answer delays no other.
      const std::string request = Post(20);
      std::vector<std::thread> sent;
      while (!done.load()) {
        sent.emplace_back([&] { small.Add(Send(service.BoundPort(), request)); });
        std::this_thread::sleep_for(250ms);
      }
      for (std::thread& one : sent) one.join();
    });
    std::thread upload_client([&] {
      const std::string upload = Post(2 << 20);
      while (!done.load()) {
        uploads.Add(Send(service.BoundPort(), upload));
        std::this_thread::sleep_for(2s);
      }
    });
    double peak = 0;
    double gathered = 0;
    double in_use = 0;
    for (const auto until = Clock::now() + kWave; Clock::now() < until;) {
      peak = std::max(peak, ResidentMegabytes());
      const struct mallinfo2 heap = mallinfo2();
      in_use = std::max(in_use, static_cast<double>(heap.uordblks + heap.hblkhd) / 1048576.0);
      gathered = std::max(gathered, static_cast<double>(service.GatheredBytes()) / 1048576.0);
      std::this_thread::sleep_for(100ms);
    }
    done.store(true);
    state.counters["reopened"] = static_cast<double>(attackers.Release());
    small_client.join();
    upload_client.join();
    // The load client's connections end together: the peak counts until the service has let
    // them all go.
    for (const auto until = Clock::now() + 30s;
         service.OpenConnections() > 0 && Clock::now() < until;) {
      std::this_thread::sleep_for(10ms);
    }
    state.counters["rss_before_mb"] = before;
    // The kernel's peak lags the resident memory by the threads' unsynced counts (pages): a
    // sample may pass it by as much.
    state.counters["rss_peak_mb"] = std::max(PeakResidentMegabytes(), peak);
    state.counters["rss_sampled_peak_mb"] = peak;
    state.counters["gathered_peak_mb"] = gathered;
    state.counters["heap_in_use_peak_mb"] = in_use;
    small.Report(state, "small");
    uploads.Report(state, "upload");
  }
}

BENCHMARK(BM_PartialRequests)
    ->Name("manager_memory/partial_requests/24k")
    ->Args({10'300, 10'300, 24 * 1024})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK(BM_PartialRequests)
    ->Name("manager_memory/partial_requests/64k")
    ->Args({10'300, 10'300, 64 * 1024})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK(BM_PartialRequests)
    ->Name("manager_memory/partial_requests/900k")
    ->Args({9'000, 300, 900 * 1024})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK(BM_PartialRequests)
    ->Name("manager_memory/partial_requests/7m")
    ->Args({33, 33, 7'000'000})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace
BENCHMARK_MAIN();
