// The reference of the manager's end-to-end latency: the same account-list transaction (NTQACLST)
// as a bare QVCom call, the framework's TQVCom binding of the built libQVCom.so after InitCom,
// against the simulated bank host on loopback in the same process (the legacy bodies' host
// test's QvComAgainstHost). The manager's side is
// manager_latency/service/account_list in manager_host_bench.cpp.
//   manager_latency/ref/account_list        TQVCom::Comm of NTQACLST (counters p50_us, p99_us)
//   manager_alive_latency/ref/account_list  TestCom, then the same: the two host exchanges of
//                                           each of the manager's requests (SetAlive first)
#include <benchmark/benchmark.h>

#include <string>

#include "framework/bindings/t_qv_com.h"
#include "framework/config/qv_ini_plus.h"
#include "framework/types/t_exception.h"
#include "hostsim/transactions/fixed_width_calls.h"
#include "latency_samples.h"
#include "manager_host_fixture.h"
#include "qvcom_against_host.h"

namespace {

// The legacy account list's mode of the host call.
constexpr int32_t kNormalMode = 2002;

// The account list as the legacy body asks for it: every company and currency. The number of
// accounts in the reply.
int AccountList(TQVCom& com) {
  QVIniPlus request;
  request.PutField("NTQACLSTX", "RELNBR", "**********", 0);
  request.PutField("NTQACLSTX", "CCYNBR", "**", 0);
  QVIniPlus reply;
  com.Comm(kNormalMode, "NTQACLST", request, reply);
  return reply.GetSectionSize("NTQACLSTZ");
}

QvComAgainstHost* g_link = nullptr;

// with_alive: each request first tests the session with TestCom, as the manager's session thread
// does through QVSDK's SetAlive before every request.
void BareRequests(benchmark::State& state, bool with_alive) {
  if (!g_link->failure().empty()) {
    state.SkipWithError(g_link->failure().c_str());
    return;
  }
  LatencySamples samples;
  for (auto _ : state) {
    const auto start = LatencySamples::Clock::now();
    int accounts = 0;
    try {
      if (with_alive && !g_link->com().TestCom(" ")) {
        state.SkipWithError("TestCom failed");
        break;
      }
      accounts = AccountList(g_link->com());
    } catch (const TException& e) {
      state.SkipWithError(e.GetMessage().c_str());
      break;
    }
    samples.Add(state, start);
    if (accounts != 2) {
      state.SkipWithError("the host's two accounts did not come back");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations());
  samples.Report(state);
}

void BM_BareAccountList(benchmark::State& state) { BareRequests(state, false); }
void BM_AliveAndAccountList(benchmark::State& state) { BareRequests(state, true); }

BENCHMARK(BM_BareAccountList)->Name("manager_latency/ref/account_list")->UseManualTime();
BENCHMARK(BM_AliveAndAccountList)->Name("manager_alive_latency/ref/account_list")->UseManualTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  g_link = new QvComAgainstHost(manager_e2e::kAccountListDefinitions);
  if (g_link->failure().empty()) {
    hostsim::ScriptFixedWidthReply(g_link->host(), "NTQACLST", manager_e2e::AccountListReply());
  }
  benchmark::RunSpecifiedBenchmarks();
  delete g_link;
  benchmark::Shutdown();
  return 0;
}
