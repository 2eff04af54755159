// The demonstration a run gives with the demo bank (tests/hostsim's qvhostsim on loopback): its
// start, the line that says its port, the settings that point the installation at it, the demo
// user's login, the example request the run prints as a curl line, and the demo's check
// (QVSDK_DEMO_CHECK=1), which posts that request and looks at the answer. Each step runs on the
// run's loop (run_loop.h), and the run's supervisor (run_supervisor.h) decides when it comes.
//
// Threads: the program's one thread.
#pragma once

#include <string>
#include <vector>

#include "qvplatform/unique_fd.h"
#include "tools/run_command/run_loop.h"
#include "tools/run_command/run_options.h"
#include "tools/run_command/supervised_child.h"

inline constexpr char kDemoUser[] = "hsuser01";
inline constexpr char kDemoBank[] = "The demo bank (qvhostsim)";
// The demo bank's first test user's lines, for the manager's input
// (tests/hostsim/transactions/login_transactions.cpp).
inline constexpr char kDemoCredentials[] = "hsuser01\nLogin#2026\n";

// How a step of the demonstration ended: done, cut short by a stop, or failed (said why).
enum class DemoStep { kDone, kStopped, kFailed };

// The demo bank: its process, and its output, the line that says its port (open while it runs).
struct DemoBank {
  WatchedChild child;
  platform::UniqueFd output;
};

// Starts the demo bank (in a session of its own, ending by itself once the run has gone), waits
// for its port while the run's loop goes on, points the installation at it and says where it is
// (and where the test key's PIN is).
DemoStep StartDemoBank(RunLoop& run, const RunOptions& options, DemoBank& bank);

// The lines that show the example request: the service's address, whose account list it asks
// (the logged-in demo user, the user --login logs in, or none yet) and the curl line.
std::vector<std::string> ExampleRequestLines(const RunOptions& options, bool demo_logged_in,
                                             bool login_asked);

// The demo's check (QVSDK_DEMO_CHECK=1): posts the example request while the run's loop goes on
// and shows the answer, then has the manager end. Done once the answer holds the bank's accounts,
// the manager ended cleanly and the installation's system logs hold no more error lines than
// errors_before (the error lines logged since are said).
DemoStep CheckDemo(RunLoop& run, const RunOptions& options, size_t errors_before);
