// The simulated bank host and the installation's settings an online dialog login needs: the host
// serves what the bank serves a login (hostsim/bank/login_content.h) with the server list naming
// itself; the installation gets the bank's root certificate and the settings that point the login
// at the host.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "hostsim/bank/login_content.h"
#include "hostsim/keys/host_pki.h"
#include "hostsim/server/host_server.h"
#include "hostsim/transactions/transaction_families.h"
#include "installation/test_installation.h"
#include "qvplatform/registry.h"
#include "qvplatform/settings.h"

namespace base_test {

using hostsim::kFinanceFormats;
using hostsim::PropertyCollectFile;

inline void SetLoginSetting(qvtest::TestInstallation& installation, const std::string& name,
                            const std::string& value) {
  installation.SetValue(platform::kHKeyLocalMachine, std::string(platform::kSettingsKey), name,
                        value);
}

// Configures and starts the host; returns its "127.0.0.1:<port>" address.
inline std::string StartLoginHost(hostsim::HostSim& host, qvtest::TestInstallation& installation) {
  std::filesystem::permissions(
      installation.File("Bin/QVCrypt.key"),
      std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  hostsim::RegisterStandardTransactions(host);
  hostsim::ServeLoginContent(host);
  const std::string server = "127.0.0.1:" + std::to_string(host.Start());
  hostsim::ServeServerList(host, "HostSim", server);
  std::ofstream(installation.File("Bin/BankRoots.pem"), std::ios::binary)
      << hostsim::ReadPkiFile(hostsim::DefaultPkiFolder(), "BankRoots.pem");
  SetLoginSetting(installation, "HostListUrl", "http://" + server + "/" + hostsim::kServerListPath);
  SetLoginSetting(installation, "AllowPlainHostListUrl", "1");
  SetLoginSetting(installation, "ChannelPostTimeoutMs", "2000");
  SetLoginSetting(installation, "HttpComTimeoutMs", "2000");
  installation.SetValue(platform::kHKeyLocalMachine, "SOFTWARE\\ZRT\\QvSdk\\Comm", "Proxy",
                        "NONEPROXY");
  return server;
}

}  // namespace base_test
