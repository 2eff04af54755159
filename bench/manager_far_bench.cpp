// The whole manager on the real path (manager_on_host.h) with the simulated bank at network
// distance: every host answer waits kFarReplyDelay (bank_distance.h), as an ERP meets the manager
// with a bank tens of milliseconds away.
//   manager_far_latency/service/account_list  one user's account list over HTTP, kFarRequests
//                                             times (p50_us, p99_us, cpu_us,
//                                             reply_delay_ms); its reference is
//                                             qvcom_far_account_list_bench.cpp
#include <benchmark/benchmark.h>

#include "bank_distance.h"
#include "manager_account_list.h"
#include "manager_on_host.h"

namespace {

ManagerOnHost* g_bench = nullptr;

void BM_Latency(benchmark::State& state) {
  MeasureAccountLists(state, *g_bench);
  state.counters["reply_delay_ms"] = static_cast<double>(kFarReplyDelay.count());
}

BENCHMARK(BM_Latency)
    ->Name("manager_far_latency/service/account_list")
    ->Iterations(kFarRequests)
    ->UseManualTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  g_bench = new ManagerOnHost({.replyDelay = kFarReplyDelay});
  // Only the main thread drives logins.
  g_bench->LogInUsers(1);
  benchmark::RunSpecifiedBenchmarks();
  delete g_bench;
  benchmark::Shutdown();
  return 0;
}
