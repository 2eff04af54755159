// A test installation (comm_installation.h) with the crypto library loaded, the simulated host
// serving its standard transactions on loopback, the test PKI's bank root, and
// time-outs of a second, so that a host that is down or slow fails fast.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "comm/channel/host_channel.h"
#include "comm/connect/init_com.h"
#include "comm/state/thread_global_data.h"
#include "comm_installation.h"
#include "framework/types/t_exception.h"
#include "hostsim/keys/host_pki.h"
#include "hostsim/server/host_server.h"
#include "hostsim/transactions/transaction_families.h"
#include "qvcom/qvcom_ordinals.h"
#include "qvplatform/modules.h"
#include "qvplatform/registry.h"
#include "qvplatform/settings.h"

namespace comm_test {

inline constexpr int kTestTimeoutMs = 1000;

class HostFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    crypto_ = platform::LoadModule("QVCrypt.dll");
    ASSERT_NE(crypto_, nullptr) << platform::LastModuleError().text;
    hostsim::RegisterStandardTransactions(host_);
    port_ = std::to_string(host_.Start());
    TrustCertificate(BankRoot());
    for (const char* name : {"ChannelPostTimeoutMs", "HttpComTimeoutMs"})
      SetSetting(name, std::to_string(kTestTimeoutMs));
  }
  void TearDown() override { platform::FreeModule(crypto_); }

  void SetSetting(const std::string& name, const std::string& value) {
    ASSERT_EQ(installation_.registry().SetValue(platform::kHKeyLocalMachine, platform::kSettingsKey,
                                                platform::RegValue::Sz(name, value)),
              platform::RegStatus::kOk);
  }

  // The bank roots of the installation: this certificate alone (DER).
  void TrustCertificate(const std::string& der) {
    std::ofstream(installation_.File("Bin/BankRoots.pem"), std::ios::binary | std::ios::trunc)
        << der;
  }

  // The test PKI's bank root, under which the host's handshake chain is issued.
  static std::string BankRoot() {
    return hostsim::ReadPkiFile(hostsim::DefaultPkiFolder(), "BankRoots.pem");
  }

  std::string Server() const { return "127.0.0.1:" + port_; }

  std::string Parameters(const std::string& url, const std::string& proxy = "NONEPROXY") const {
    return "APPNAM=QVSdk ;URL=" + url +
           " ;Language=Simplified Chinese ;InstallPath=" + installation_.install() +
           " ;Version=1.0.0.1 ;Proxy=" + proxy + " ;";
  }

  // PrepareInitCom's failure text, or the empty text on success.
  std::string Prepare(qvcom::ThreadGlobalData& state, const std::string& parameters) {
    try {
      qvcom::PrepareInitCom(state, crypto_, 1, parameters);
    } catch (const TException& error) {
      return error.GetMessage();
    }
    return std::string();
  }

  // A state connected to the host through the bootstrap list.
  void Connect(qvcom::ThreadGlobalData& state) {
    ASSERT_EQ(Prepare(state, Parameters(Server())), "");
    ASSERT_NE(state.channel, nullptr);
  }

  CommInstallation installation_;
  platform::ModuleHandle crypto_ = nullptr;
  hostsim::HostSim host_{platform::ReadSetting("ChannelKeyExpansionLabel")};
  std::string port_;
};

// The host fixture with the built libQVCom.so loaded: its entries are reached by ordinal (At).
class LoadedModuleHostFixture : public HostFixture {
 protected:
  void SetUp() override {
    HostFixture::SetUp();
    com_ = platform::LoadModule("QVCom.dll");
    ASSERT_NE(com_, nullptr) << platform::LastModuleError().text;
  }
  void TearDown() override {
    At<QvComUninitComFn>(kQvComOrdUninitCom)();
    platform::FreeModule(com_);
    HostFixture::TearDown();
  }

  template <typename Fn>
  Fn At(unsigned ordinal) {
    return reinterpret_cast<Fn>(platform::BindByOrdinal(com_, ordinal));
  }

  platform::ModuleHandle com_ = nullptr;
};

// The failure text of a call that throws TException; "no failure" when it returns.
template <typename Call>
std::string FailureOf(Call&& call) {
  try {
    call();
  } catch (const TException& error) {
    return error.GetMessage();
  }
  return "no failure";
}

}  // namespace comm_test
