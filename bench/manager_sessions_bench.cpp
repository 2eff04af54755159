// The resident memory of the whole manager with 100 logged-in users, the real path
// (manager_on_host.h), in a process of its own so that nothing else has run before.
//   manager_memory/real/sessions   rss_mb with the users' sessions; rss_base_mb before the first
//                                  login; sessions: the map's size
#include <benchmark/benchmark.h>

#include "manager_on_host.h"

namespace {

constexpr int kSessionUsers = 100;

ManagerOnHost* g_bench = nullptr;

void BM_Sessions(benchmark::State& state) {
  if (!g_bench->LogInUsers(kSessionUsers)) {
    state.SkipWithError(g_bench->failure.c_str());
    return;
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(g_bench->manager.form().Sessions().Size());
  }
  state.counters["sessions"] = static_cast<double>(g_bench->manager.form().Sessions().Size());
  state.counters["rss_mb"] = ResidentMegabytes();
  state.counters["rss_base_mb"] = g_bench->base_megabytes;
}

BENCHMARK(BM_Sessions)->Name("manager_memory/real/sessions")->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  g_bench = new ManagerOnHost();
  benchmark::RunSpecifiedBenchmarks();
  delete g_bench;
  benchmark::Shutdown();
  return 0;
}
