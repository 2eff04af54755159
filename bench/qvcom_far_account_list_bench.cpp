// The reference of the manager's latency with the bank at network distance (bare_account_list.h,
// bank_distance.h): TestCom, then the account list as a bare QVCom call, against the simulated
// bank host holding every answer kFarReplyDelay. The manager's side is
// manager_far_latency/service/account_list in manager_far_bench.cpp.
//   manager_far_latency/ref/account_list  the two host exchanges of each of the manager's
//                                         requests, kFarRequests times (p50_us, p99_us, cpu_us,
//                                         reply_delay_ms)
#include <benchmark/benchmark.h>

#include <memory>

#include "bank_distance.h"
#include "bare_account_list.h"

namespace {

std::unique_ptr<QvComAgainstHost> g_link;

void BM_AliveAndAccountList(benchmark::State& state) {
  MeasureBareAccountLists(state, *g_link, true);
  state.counters["reply_delay_ms"] = static_cast<double>(kFarReplyDelay.count());
}

BENCHMARK(BM_AliveAndAccountList)
    ->Name("manager_far_latency/ref/account_list")
    ->Iterations(kFarRequests)
    ->UseManualTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  g_link = AccountListLink({.replyDelay = kFarReplyDelay});
  benchmark::RunSpecifiedBenchmarks();
  g_link.reset();
  benchmark::Shutdown();
  return 0;
}
