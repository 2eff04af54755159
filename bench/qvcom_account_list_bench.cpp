// The reference of the manager's end-to-end latency on loopback (bare_account_list.h): the
// account list as a bare QVCom call against the simulated bank host answering at once. The
// manager's side is manager_latency/service/account_list in manager_host_bench.cpp. Both count
// kLoopbackRequests requests (bank_distance.h); the counters are LatencySamples' (p50_us, p99_us,
// cpu_us).
//   manager_latency/ref/account_list        TQVCom::Comm of NTQACLST
//   manager_alive_latency/ref/account_list  TestCom, then the same: the two host exchanges of
//                                           each of the manager's requests (SetAlive first)
#include <benchmark/benchmark.h>

#include <memory>

#include "bank_distance.h"
#include "bare_account_list.h"

namespace {

std::unique_ptr<QvComAgainstHost> g_link;

void BM_BareAccountList(benchmark::State& state) { MeasureBareAccountLists(state, *g_link, false); }
void BM_AliveAndAccountList(benchmark::State& state) {
  MeasureBareAccountLists(state, *g_link, true);
}

BENCHMARK(BM_BareAccountList)
    ->Name("manager_latency/ref/account_list")
    ->Iterations(kLoopbackRequests)
    ->UseManualTime();
BENCHMARK(BM_AliveAndAccountList)
    ->Name("manager_alive_latency/ref/account_list")
    ->Iterations(kLoopbackRequests)
    ->UseManualTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  g_link = AccountListLink();
  benchmark::RunSpecifiedBenchmarks();
  g_link.reset();
  benchmark::Shutdown();
  return 0;
}
