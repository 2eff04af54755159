// The simulated bank host and the installation's settings an online dialog login needs: the host
// serves the server list naming itself, the field definitions, the property files as one
// compressed collect file and empty download lists; the installation gets the bank's root
// certificate and the settings that point the login at the host.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "comm/compression/lzw_codec.h"
#include "hostsim/keys/host_pki.h"
#include "hostsim/server/host_server.h"
#include "hostsim/transactions/fixed_width_calls.h"
#include "hostsim/transactions/transaction_families.h"
#include "installation/test_installation.h"
#include "qvplatform/registry.h"
#include "qvplatform/settings.h"

namespace base_test {

// The finance formats among the property files: each item is
// name:label:optional:type:rule:minimum:maximum.
inline constexpr char kFinanceFormats[] =
    "[20]\r\nACCOUNT=ACCNBR:Account:N:C:R:1:35 ;CCYNBR:Currency:Y:C:R:0:2 ;\r\n";

// The property files a login downloads, as one collect file ("@@" + name, then its text).
inline std::string PropertyCollectFile() {
  std::string text;
  for (const char* file : {"city.ini", "newcity.ini", "newhostparam.ini", "pattern.ini",
                           "hostparam.ini", "SIGNDEF.INI", "repcontent.ini", "repdescript.ini"}) {
    text += std::string("@@") + file + "\r\n[EMPTY]\r\nx=1\r\n";
  }
  text += std::string("@@financefmt.ini\r\n") + kFinanceFormats;
  return text + "@@sysparam.ini\r\n[OTHER]\r\nCERT_RENEW_DAYS=15\r\n";
}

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
  // InitCom fetches the field definitions the host reads and writes its packages by.
  const hostsim::FixedWidthDefinitionFiles definitions = hostsim::FixedWidthDefinitions(host);
  host.Configure([&definitions](hostsim::ServerContent& content) {
    content.files["flddef.ini"] = definitions.flddef;
    content.files["svrflddef.ini"] = definitions.svrflddef;
    content.files["collectFile\\FilesToBeDownloaded.txt"] = "props.dat=PUBLIC+V2\n";
    content.files["collectFile\\props.dat"] =
        qvcom::CLzwCodec(qvcom::CLzwCodec::kCompress, PropertyCollectFile()).Compress();
    content.files["ToBeDownload.txt"] = "";
    // The flow definition files QVSDK refreshes after a login: none.
    content.files["DCCFGFILE/FILESTOBEDOWNLOADED.TXT"] = "";
  });
  const std::string server = "127.0.0.1:" + std::to_string(host.Start());
  host.ServeFile(hostsim::kServerListPath, "name=HostSim ;host=" + server + " ;\r\n");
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
