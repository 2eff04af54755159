// The whole manager under load on loopback, the real path of an ERP request (manager_on_host.h):
// the HTTP service, the request processor, the user's queue and session thread, the built QVSDK,
// QVBase and QVCom, and the simulated bank host in this process, answering at once.
//   manager_latency/service/account_list  one user's account list over HTTP, kLoopbackRequests
//                                         times (bank_distance.h; p50_us, p99_us, cpu_us); its
//                                         references are in qvcom_account_list_bench.cpp
//   manager_real_users/ref/one_user       requests/s of one user's client
//   manager_real_users/service/eight_users  eight clients at once, each its own user's
// The same with the bank at network distance is manager_far_bench.cpp; the resident memory with
// the most sessions is manager_sessions_bench.cpp; each a process of its own.
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <string>

#include "bank_distance.h"
#include "manager_account_list.h"
#include "manager_on_host.h"

namespace {

constexpr int kLoadUsers = 8;

ManagerOnHost* g_bench = nullptr;

void BM_Latency(benchmark::State& state) { MeasureAccountLists(state, *g_bench); }

// Each client thread sends as a user of its own.
void BM_Users(benchmark::State& state) {
  if (!g_bench->failure.empty()) {
    state.SkipWithError(g_bench->failure.c_str());
    return;
  }
  httplib::Client client = ManagerClient(g_bench->port);
  const std::string request =
      manager_e2e::AccountListRequest(hostsim::LoadTestUsers().at(state.thread_index()).loginName);
  for (auto _ : state) {
    const std::string fault = AccountListFault(client, request);
    if (!fault.empty()) {
      state.SkipWithError(fault.c_str());
      break;
    }
  }
  state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_Latency)
    ->Name("manager_latency/service/account_list")
    ->Iterations(kLoopbackRequests)
    ->UseManualTime();
BENCHMARK(BM_Users)->Name("manager_real_users/ref/one_user")->Threads(1)->UseRealTime();
BENCHMARK(BM_Users)
    ->Name("manager_real_users/service/eight_users")
    ->Threads(kLoadUsers)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  g_bench = new ManagerOnHost();
  // The clients' users log in before any benchmark runs: only the main thread drives logins.
  g_bench->LogInUsers(kLoadUsers);
  benchmark::RunSpecifiedBenchmarks();
  delete g_bench;
  benchmark::Shutdown();
  return 0;
}
