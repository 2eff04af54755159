// The demo bank's accounts: the account list NTQACLST answers the same two accounts of the first
// test user's company to every caller, so that a demonstration shows a real answer of the bank.
#pragma once

#include "hostsim/bank/login_content.h"

namespace hostsim {

class HostSim;

// Adds the field definitions of NTQACLST and its scripted reply; call before ServeLoginContent,
// which serves the definitions to the client.
void ServeDemoAccounts(HostSim& host);

// The property files that name the accounts' branch and currency (code page 936), for
// ServeLoginContent.
PropertyFiles DemoPropertyFiles();

}  // namespace hostsim
