// One user's account list through the manager over HTTP: the request of the real path's
// benchmarks on ManagerOnHost (manager_on_host.h).
#pragma once

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <string>

#include "latency_samples.h"
#include "manager_on_host.h"

// A kept-alive connection to the manager's HTTP service, as an ERP system keeps one.
inline httplib::Client ManagerClient(int port) {
  httplib::Client client("127.0.0.1", port);
  client.set_keep_alive(true);
  client.set_tcp_nodelay(true);
  client.set_read_timeout(30, 0);
  return client;
}

// One account-list request (manager_e2e::AccountListRequest) over the connection; empty when the
// host's accounts came back, else what did.
inline std::string AccountListFault(httplib::Client& client, const std::string& request) {
  const std::string body = manager_e2e::AnswerBody(client.Post("/", request, "text/xml"));
  if (body.find("<RETCOD>0</RETCOD>") == std::string::npos ||
      body.find("<ACCNBR>755002</ACCNBR>") == std::string::npos) {
    return body.empty() ? "an empty answer" : body;
  }
  return std::string();
}

// The first load user's account list, one request an iteration, with LatencySamples' counters.
inline void MeasureAccountLists(benchmark::State& state, const ManagerOnHost& bench) {
  if (!bench.failure.empty()) {
    state.SkipWithError(bench.failure.c_str());
    return;
  }
  httplib::Client client = ManagerClient(bench.port);
  const std::string request =
      manager_e2e::AccountListRequest(hostsim::LoadTestUsers().front().loginName);
  LatencySamples samples;
  for (auto _ : state) {
    const auto start = LatencySamples::Clock::now();
    const std::string fault = AccountListFault(client, request);
    samples.Add(state, start);
    if (!fault.empty()) {
      state.SkipWithError(fault.c_str());
      break;
    }
  }
  state.SetItemsProcessed(state.iterations());
  samples.Report(state);
}
