// The whole manager on loopback for the benchmarks of the real path: the end-to-end tests' fixture
// (tests/manager/e2e/manager_host_fixture.h: the built QVSDK, QVBase and QVCom in a test
// installation and the simulated bank host in this process) with its HTTP service started, and
// the host's load users (hostsim::LoadTestUsers) logged in through the base module's headless
// login dialog as the program's --login does. Made and driven by the main thread, which plays
// the main form's: only it logs users in.
#pragma once

#include <string>

#include "manager_host_fixture.h"
#include "resident_memory.h"

struct ManagerOnHost {
  manager_e2e::ManagerHost manager;
  int port = 0;
  // The process's resident memory once the service runs, before any login.
  double base_megabytes = 0;
  int logged_in = 0;
  std::string failure;

  explicit ManagerOnHost(const hostsim::HostOptions& host_options = {})
      : manager(manager_e2e::ManagerHostOptions{.host = host_options}) {
    failure = manager.failure();
    if (!failure.empty()) return;
    port = manager.StartService("HTTP");
    if (port == 0) failure = "the HTTP service did not start:\n" + manager.LogText();
    base_megabytes = ResidentMegabytes();
  }

  // Logs the first `count` load users in (those not yet in); false with the failure set.
  bool LogInUsers(int count) {
    for (; failure.empty() && logged_in < count; ++logged_in) {
      const hostsim::TestUser& user = hostsim::LoadTestUsers().at(logged_in);
      if (!manager.LogIn(user)) failure = user.loginName + " did not log in:\n" + manager.LogText();
    }
    return failure.empty();
  }
};
