// The whole manager under load on loopback, the real path of an ERP request (manager_on_host.h):
// the HTTP service, the request processor, the user's queue and session thread, the built QVSDK,
// QVBase and QVCom, and the simulated bank host in this process.
//   manager_latency/service/account_list  one user's account list over HTTP (p50_us, p99_us); its
//                                         reference is the bare QVCom call of
//                                         qvcom_account_list_bench.cpp
//   manager_real_users/ref/one_user       requests/s of one user's client
//   manager_real_users/service/eight_users  eight clients at once, each its own user's
// The resident memory with 100 users is manager_sessions_bench.cpp, a process of its own.
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <string>

#include "latency_samples.h"
#include "manager_on_host.h"

namespace {

constexpr int kLoadUsers = 8;

ManagerOnHost* g_bench = nullptr;

// One account-list request of the user over a kept-alive connection; empty when the host's
// accounts came back, else what did.
std::string AccountList(httplib::Client& client, const std::string& request) {
  const std::string body = manager_e2e::AnswerBody(client.Post("/", request, "text/xml"));
  if (body.find("<RETCOD>0</RETCOD>") == std::string::npos ||
      body.find("<ACCNBR>755002</ACCNBR>") == std::string::npos) {
    return body.empty() ? "an empty answer" : body;
  }
  return std::string();
}

httplib::Client Client() {
  httplib::Client client("127.0.0.1", g_bench->port);
  client.set_keep_alive(true);
  client.set_tcp_nodelay(true);
  client.set_read_timeout(30, 0);
  return client;
}

void BM_Latency(benchmark::State& state) {
  if (!g_bench->failure.empty()) {
    state.SkipWithError(g_bench->failure.c_str());
    return;
  }
  httplib::Client client = Client();
  const std::string request =
      manager_e2e::AccountListRequest(hostsim::LoadTestUsers().front().loginName);
  LatencySamples samples;
  for (auto _ : state) {
    const auto start = LatencySamples::Clock::now();
    const std::string wrong = AccountList(client, request);
    samples.Add(state, start);
    if (!wrong.empty()) {
      state.SkipWithError(wrong.c_str());
      break;
    }
  }
  state.SetItemsProcessed(state.iterations());
  samples.Report(state);
}

// Each client thread sends as a user of its own.
void BM_Users(benchmark::State& state) {
  if (!g_bench->failure.empty()) {
    state.SkipWithError(g_bench->failure.c_str());
    return;
  }
  httplib::Client client = Client();
  const std::string request =
      manager_e2e::AccountListRequest(hostsim::LoadTestUsers().at(state.thread_index()).loginName);
  for (auto _ : state) {
    const std::string wrong = AccountList(client, request);
    if (!wrong.empty()) {
      state.SkipWithError(wrong.c_str());
      break;
    }
  }
  state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_Latency)->Name("manager_latency/service/account_list")->UseManualTime();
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
