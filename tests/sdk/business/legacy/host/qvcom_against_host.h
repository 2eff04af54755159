// The built libQVCom.so against the simulated bank host on loopback, free of any test framework
// (the legacy bodies' host test and the manager's latency benchmarks share it): a test
// installation with gdm, QVCrypt and QVCom, g_QVCrypt bound to the installation's QVCrypt, the
// host serving the given fixed-width definitions (flddef.ini and svrflddef.ini) with the
// standard transactions, and the framework's TQVCom binding of QVCom after InitCom opened the
// secure channel to the host. The host's options (e.g. a reply delay) are the caller's.
//
//   QvComAgainstHost link(kDefinitions);
//   if (!link.failure().empty()) ...
//   hostsim::ScriptFixedWidthReply(link.host(), "NTQACLST", ...);
//   link.com().Comm(2002, "NTQACLST", request, reply);
//
// One per process at a time: it sets the process's g_QVCrypt and field-definition table; the
// destructor closes the channel and unloads the modules.
#pragma once

#include <fstream>
#include <memory>
#include <string>

#include "framework/bindings/gdm.h"
#include "framework/bindings/t_qv_com.h"
#include "framework/bindings/t_qv_crypt.h"
#include "framework/config/field_definition_table.h"
#include "framework/scoped_framework_seams.h"
#include "framework/system/t_base_info.h"
#include "framework/system/t_local_file.h"
#include "hostsim/keys/host_pki.h"
#include "hostsim/server/host_server.h"
#include "hostsim/transactions/fixed_width_calls.h"
#include "hostsim/transactions/transaction_families.h"
#include "installation/test_installation.h"
#include "qvplatform/modules.h"
#include "qvplatform/registry.h"
#include "qvplatform/settings.h"

class QvComAgainstHost {
 public:
  explicit QvComAgainstHost(const std::string& definitions,
                            const hostsim::HostOptions& host_options = {})
      : host_(platform::ReadSetting("ChannelKeyExpansionLabel"), host_options) {
    GDM::GetInstance();
    TBaseInfo().SetAppName("QVSDK");
    crypto_ = platform::LoadModule("QVCrypt.dll");
    if (crypto_ == nullptr) {
      failure_ = platform::LastModuleError().text;
      return;
    }
    g_QVCrypt = new TQVCrypt(crypto_, "QvSdk");
    TLocalFile().SetPropDir(installation_.File("SysProp/"));
    g_mapFlddef.Clear();

    hostsim::RegisterStandardTransactions(host_);
    hostsim::AddFixedWidthDefinitions(host_, definitions);
    const hostsim::FixedWidthDefinitionFiles files = hostsim::FixedWidthDefinitions(host_);
    host_.Configure([&files](hostsim::ServerContent& content) {
      content.files["flddef.ini"] = files.flddef;
      content.files["svrflddef.ini"] = files.svrflddef;
    });
    const std::string server = "127.0.0.1:" + std::to_string(host_.Start());
    std::ofstream(installation_.File("Bin/BankRoots.pem"), std::ios::binary)
        << hostsim::ReadPkiFile(hostsim::DefaultPkiFolder(), "BankRoots.pem");
    for (const char* name : {"ChannelPostTimeoutMs", "HttpComTimeoutMs"})
      installation_.SetValue(platform::kHKeyLocalMachine, std::string(platform::kSettingsKey), name,
                             "2000");

    com_module_ = platform::LoadModule("QVCom.dll");
    if (com_module_ == nullptr) {
      failure_ = platform::LastModuleError().text;
      return;
    }
    com_ = std::make_unique<TQVCom>(com_module_);
    const std::string parameters =
        "APPNAM=QVSdk ;URL=" + server +
        " ;Language=Simplified Chinese ;InstallPath=" + installation_.install() +
        " ;Version=1.0.0.1 ;Proxy=NONEPROXY ;";
    char error[kQvComErrorTextSize] = {};
    if (com_->pInitCom(crypto_, 1, parameters.c_str(), error) != 1) failure_ = error;
  }

  ~QvComAgainstHost() {
    if (com_ != nullptr) com_->pUninitCom();
    com_.reset();
    if (com_module_ != nullptr) platform::FreeModule(com_module_);
    g_mapFlddef.Clear();
    delete g_QVCrypt;
    g_QVCrypt = nullptr;
    if (crypto_ != nullptr) platform::FreeModule(crypto_);
    GDM::ReleaseInstanceForTesting();
  }

  QvComAgainstHost(const QvComAgainstHost&) = delete;
  QvComAgainstHost& operator=(const QvComAgainstHost&) = delete;

  // What kept the channel from opening; empty when it is open.
  const std::string& failure() const { return failure_; }
  // The binding; only when failure() is empty.
  TQVCom& com() { return *com_; }
  hostsim::HostSim& host() { return host_; }
  qvtest::TestInstallation& installation() { return installation_; }

 private:
  qvtest::TestInstallation installation_{qvtest::InstallationPlan()
                                             .Named("qv_legacy_host")
                                             .Folders({"SysData", "SysProp"})
                                             .With(qvtest::modules::kGdm)
                                             .With(qvtest::modules::kQvCrypt)
                                             .With(qvtest::modules::kQvCom)
                                             .With(qvtest::modules::kBig5ToGbTable)
                                             .With(qvtest::modules::kGbToBig5Table)};
  qvtest::ScopedFrameworkSeams seams_;
  hostsim::HostSim host_;
  platform::ModuleHandle crypto_ = nullptr;
  platform::ModuleHandle com_module_ = nullptr;
  std::unique_ptr<TQVCom> com_;
  std::string failure_;
};
