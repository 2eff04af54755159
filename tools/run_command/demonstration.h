// The demonstration a run gives with the demo bank (tests/hostsim's qvhostsim on loopback): its
// start, the line that says its port, the settings that point the installation at it, the demo
// user's login, the example request the run prints as a curl line, and the demo's check
// (QVSDK_DEMO_CHECK=1), which posts that request and looks at the answer. The run's supervisor
// (run_supervisor.h) decides when each step comes.
//
// Threads: the program's one thread.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tools/run_command/run_options.h"
#include "tools/run_command/supervised_child.h"

inline constexpr char kDemoUser[] = "hsuser01";
inline constexpr char kDemoBank[] = "The demo bank (qvhostsim)";
// The demo bank's first test user's lines, for the manager's input
// (tests/hostsim/transactions/login_transactions.cpp).
inline constexpr char kDemoCredentials[] = "hsuser01\nLogin#2026\n";

// The demo bank's start: in a session of its own, its output the descriptor given, and ending by
// itself once the run (run_pid) has gone.
ChildStart DemoBankStart(const RunOptions& options, int run_pid, int input, int output);

// The port of the demo bank's line "qvhostsim listening on http://127.0.0.1:PORT", once the line
// is whole; what came of it so far is kept in said.
std::string ListeningPort(int bank_output, std::string& said);

// Points the installation at the demo bank (its host list, plain http on loopback, no proxy);
// whether every setting was written.
bool PointAtDemoBank(const std::string& bank_address);

// The lines that show the example request: the service's address, whose account list it asks
// (the logged-in demo user, the user --login logs in, or none yet) and the curl line.
std::vector<std::string> ExampleRequestLines(const RunOptions& options, bool demo_logged_in,
                                             bool login_asked);

// The example request posted to the manager's service; cancel is called while it waits, and ends
// it when it gives true.
struct ExampleAnswer {
  bool posted = false;          // curl ran and ended
  std::string answer;           // in UTF-8
  bool holds_accounts = false;  // the bank's success with the accounts' records
};
ExampleAnswer PostExampleRequest(int port, const std::function<bool()>& cancel);
