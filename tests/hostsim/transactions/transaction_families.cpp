/*
 * Installs the standard transaction families on one host by calling their Register functions in
 * turn; the families share nothing here but that host.
 */
#include "hostsim/transactions/transaction_families.h"

#include "hostsim/server/host_server.h"
#include "hostsim/transactions/account_transactions.h"
#include "hostsim/transactions/certificate_transactions.h"
#include "hostsim/transactions/file_transfer_transactions.h"
#include "hostsim/transactions/fixed_width_calls.h"
#include "hostsim/transactions/login_transactions.h"
#include "hostsim/transactions/manager_transactions.h"
#include "hostsim/transactions/plugin_transactions.h"
#include "hostsim/transactions/server_transactions.h"

namespace hostsim {

void RegisterStandardTransactions(HostSim& host) {
  // Each family adds one call here.
  RegisterFixedWidthCalls(host);
  RegisterServerTransactions(host);
  RegisterCertificateTransactions(host);
  RegisterFileTransferTransactions(host);
  RegisterLoginTransactions(host);
  RegisterManagerTransactions(host);
  // Adds definitions and scripted replies for fixed-width calls, so keep it after
  // RegisterFixedWidthCalls, which heads the list.
  RegisterPluginTransactions(host);
  RegisterAccountTransactions(host);
}

}  // namespace hostsim
