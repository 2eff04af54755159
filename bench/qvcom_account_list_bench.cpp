// The reference of the manager's end-to-end latency: the same account-list transaction (NTQACLST)
// as a bare QVCom call, the framework's TQVCom binding of the built libQVCom.so after InitCom,
// against the simulated bank host on loopback in the same process. The manager's side is
// manager_latency/service/account_list in manager_host_bench.cpp.
//   manager_latency/ref/account_list   TQVCom::Comm of NTQACLST (counters p50_us, p99_us)
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "framework/bindings/gdm.h"
#include "framework/bindings/t_qv_com.h"
#include "framework/bindings/t_qv_crypt.h"
#include "framework/config/field_definition_table.h"
#include "framework/config/qv_ini_plus.h"
#include "framework/scoped_framework_seams.h"
#include "framework/system/t_base_info.h"
#include "framework/system/t_local_file.h"
#include "framework/types/t_exception.h"
#include "hostsim/keys/host_pki.h"
#include "hostsim/server/host_server.h"
#include "hostsim/transactions/fixed_width_calls.h"
#include "hostsim/transactions/transaction_families.h"
#include "installation/test_installation.h"
#include "latency_samples.h"
#include "manager_host_fixture.h"
#include "qvplatform/modules.h"
#include "qvplatform/registry.h"
#include "qvplatform/settings.h"

namespace {

// The legacy account list's mode of the host call.
constexpr int32_t kNormalMode = 2002;

// libQVCom.so of a test installation bound by TQVCom, its channel open to the simulated host.
class BareQvCom {
 public:
  BareQvCom() {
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
    hostsim::AddFixedWidthDefinitions(host_, manager_e2e::kAccountListDefinitions);
    hostsim::ScriptFixedWidthReply(host_, "NTQACLST", manager_e2e::AccountListReply());
    const hostsim::FixedWidthDefinitionFiles definitions = hostsim::FixedWidthDefinitions(host_);
    host_.Configure([&definitions](hostsim::ServerContent& content) {
      content.files["flddef.ini"] = definitions.flddef;
      content.files["svrflddef.ini"] = definitions.svrflddef;
    });
    const std::string server = "127.0.0.1:" + std::to_string(host_.Start());
    std::ofstream(installation_.File("Bin/BankRoots.pem"), std::ios::binary)
        << hostsim::ReadPkiFile(hostsim::DefaultPkiFolder(), "BankRoots.pem");

    com_ = platform::LoadModule("QVCom.dll");
    if (com_ == nullptr) {
      failure_ = platform::LastModuleError().text;
      return;
    }
    com_binding_ = std::make_unique<TQVCom>(com_);
    const std::string parameters =
        "APPNAM=QVSdk ;URL=" + server +
        " ;Language=Simplified Chinese ;InstallPath=" + installation_.install() +
        " ;Version=1.0.0.1 ;Proxy=NONEPROXY ;";
    char error[kQvComErrorTextSize] = {};
    if (com_binding_->pInitCom(crypto_, 1, parameters.c_str(), error) != 1) failure_ = error;
  }

  ~BareQvCom() {
    if (com_binding_ != nullptr) com_binding_->pUninitCom();
    com_binding_.reset();
    if (com_ != nullptr) platform::FreeModule(com_);
    g_mapFlddef.Clear();
    delete g_QVCrypt;
    g_QVCrypt = nullptr;
    if (crypto_ != nullptr) platform::FreeModule(crypto_);
    GDM::ReleaseInstanceForTesting();
  }

  BareQvCom(const BareQvCom&) = delete;
  BareQvCom& operator=(const BareQvCom&) = delete;

  // What kept the channel from opening; empty when it is open.
  const std::string& failure() const { return failure_; }

  // The account list as the legacy body asks for it: every company and currency. The number of
  // accounts in the reply.
  int AccountList() {
    QVIniPlus request;
    request.PutField("NTQACLSTX", "RELNBR", "**********", 0);
    request.PutField("NTQACLSTX", "CCYNBR", "**", 0);
    QVIniPlus reply;
    com_binding_->Comm(kNormalMode, "NTQACLST", request, reply);
    return reply.GetSectionSize("NTQACLSTZ");
  }

 private:
  qvtest::TestInstallation installation_{qvtest::InstallationPlan()
                                             .Named("qv-qvcom-bench")
                                             .Folders({"SysData", "SysProp"})
                                             .With(qvtest::modules::kGdm)
                                             .With(qvtest::modules::kQvCrypt)
                                             .With(qvtest::modules::kQvCom)
                                             .With(qvtest::modules::kBig5ToGbTable)
                                             .With(qvtest::modules::kGbToBig5Table)};
  qvtest::ScopedFrameworkSeams seams_;
  hostsim::HostSim host_{platform::ReadSetting("ChannelKeyExpansionLabel")};
  platform::ModuleHandle crypto_ = nullptr;
  platform::ModuleHandle com_ = nullptr;
  std::unique_ptr<TQVCom> com_binding_;
  std::string failure_;
};

BareQvCom* g_com = nullptr;

void BM_BareAccountList(benchmark::State& state) {
  if (!g_com->failure().empty()) {
    state.SkipWithError(g_com->failure().c_str());
    return;
  }
  LatencySamples samples;
  for (auto _ : state) {
    const auto start = LatencySamples::Clock::now();
    int accounts = 0;
    try {
      accounts = g_com->AccountList();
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

BENCHMARK(BM_BareAccountList)->Name("manager_latency/ref/account_list")->UseManualTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  g_com = new BareQvCom();
  benchmark::RunSpecifiedBenchmarks();
  delete g_com;
  benchmark::Shutdown();
  return 0;
}
