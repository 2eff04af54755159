// The whole manager at its limit of sessions, the real path (manager_on_host.h), in a process of
// its own so that nothing else has run before: the host's load users log in up to the manager's
// most sessions (RequestGate::kMaximumSessions), each session answers an account list over HTTP,
// and the next user's login is refused.
//   manager_memory/real/sessions   one account list for every session (the time of the round);
//                                  counters: sessions (the map's size), answered (the sessions
//                                  whose account list came back), rss_mb with the sessions,
//                                  rss_base_mb before the first login, threads and descriptors
//                                  of the process (the simulated host's included), refused (1
//                                  when the next login failed with the manager's text SDKM230)
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "manager/core/sessions/request_gate.h"
#include "manager_account_list.h"
#include "manager_on_host.h"

namespace {

constexpr int kSessionUsers = RequestGate::kMaximumSessions;

ManagerOnHost* g_bench = nullptr;

// The number of threads of this process (/proc/self/status).
double ThreadCount() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("Threads:", 0) == 0) return std::stod(line.substr(8));
  }
  return 0;
}

double DescriptorCount() {
  std::error_code error;
  double count = 0;
  for (std::filesystem::directory_iterator it("/proc/self/fd", error), end; !error && it != end;
       it.increment(error)) {
    ++count;
  }
  return count;
}

// The sessions whose account list comes back, each user's request on one kept-alive connection.
int AnsweredAccountLists(int users) {
  httplib::Client client = ManagerClient(g_bench->port);
  int answered = 0;
  for (int i = 0; i < users; ++i) {
    const std::string request =
        manager_e2e::AccountListRequest(hostsim::LoadTestUsers().at(i).loginName);
    if (AccountListFault(client, request).empty()) ++answered;
  }
  return answered;
}

// Whether the login of one user more than the sessions allow fails with the manager's text.
bool NextLoginRefused() {
  const hostsim::TestUser& user = hostsim::LoadTestUsers().at(kSessionUsers);
  return !g_bench->manager.LogIn(user) &&
         g_bench->manager.LogText().find("SDKM230") != std::string::npos;
}

void BM_Sessions(benchmark::State& state) {
  if (!g_bench->LogInUsers(kSessionUsers)) {
    state.SkipWithError(g_bench->failure.c_str());
    return;
  }
  int answered = 0;
  for (auto _ : state) answered = AnsweredAccountLists(kSessionUsers);
  state.counters["sessions"] = static_cast<double>(g_bench->manager.form().Sessions().Size());
  state.counters["answered"] = answered;
  state.counters["rss_mb"] = ResidentMegabytes();
  state.counters["rss_base_mb"] = g_bench->base_megabytes;
  state.counters["threads"] = ThreadCount();
  state.counters["descriptors"] = DescriptorCount();
  state.counters["refused"] = NextLoginRefused() ? 1 : 0;
}

BENCHMARK(BM_Sessions)->Name("manager_memory/real/sessions")->Iterations(1)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // A thousand sessions' exchanges with the host: the host must not hold a thread for each
  // session's idle connection.
  hostsim::HostOptions host;
  host.closeAfterEachAnswer = true;
  g_bench = new ManagerOnHost(host);
  benchmark::RunSpecifiedBenchmarks();
  delete g_bench;
  benchmark::Shutdown();
  return 0;
}
