// The reference of the manager's real path: the same account-list transaction (NTQACLST) as a bare
// QVCom call, the framework's TQVCom binding of the built libQVCom.so after InitCom, against the
// simulated bank host in the same process (the legacy bodies' host test's QvComAgainstHost).
#pragma once

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "framework/bindings/t_qv_com.h"
#include "framework/config/qv_ini_plus.h"
#include "framework/types/t_exception.h"
#include "hostsim/transactions/fixed_width_calls.h"
#include "latency_samples.h"
#include "manager_host_fixture.h"
#include "qvcom_against_host.h"

// The link to a host with the options that answers the account list with the manager's
// end-to-end fixture's two accounts; its failure() says what kept the channel from opening.
inline std::unique_ptr<QvComAgainstHost> AccountListLink(const hostsim::HostOptions& host = {}) {
  auto link = std::make_unique<QvComAgainstHost>(manager_e2e::kAccountListDefinitions, host);
  if (link->failure().empty()) {
    hostsim::ScriptFixedWidthReply(link->host(), "NTQACLST", manager_e2e::AccountListReply());
  }
  return link;
}

// The account list as the legacy body asks for it: every company and currency. The number of
// accounts in the reply.
inline int BareAccountList(TQVCom& com) {
  // The legacy account list's mode of the host call.
  constexpr int32_t kNormalMode = 2002;
  QVIniPlus request;
  request.PutField("NTQACLSTX", "RELNBR", "**********", 0);
  request.PutField("NTQACLSTX", "CCYNBR", "**", 0);
  QVIniPlus reply;
  com.Comm(kNormalMode, "NTQACLST", request, reply);
  return reply.GetSectionSize("NTQACLSTZ");
}

// One account list an iteration, with LatencySamples' counters. with_alive: each request first
// tests the session with TestCom, as the manager's session thread does through QVSDK's SetAlive
// before every request: the two host exchanges of each of the manager's requests.
inline void MeasureBareAccountLists(benchmark::State& state, QvComAgainstHost& link,
                                    bool with_alive) {
  if (!link.failure().empty()) {
    state.SkipWithError(link.failure().c_str());
    return;
  }
  LatencySamples samples;
  for (auto _ : state) {
    const auto start = LatencySamples::Clock::now();
    int accounts = 0;
    try {
      if (with_alive && !link.com().TestCom(" ")) {
        state.SkipWithError("TestCom failed");
        break;
      }
      accounts = BareAccountList(link.com());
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
