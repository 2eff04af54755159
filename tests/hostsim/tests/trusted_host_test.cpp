// The host's identity from the build's test PKI: HTTPS with the bank's root trusted, and the
// handshake chain checked and kept by the crypto library, then named instead of sent again.
#include <gtest/gtest.h>

#include "comm/codec/io_exception.h"
#include "comm/session/crypto_chain_source.h"
#include "comm/transport/transport_settings.h"
#include "hostsim/tests/host_test_client.h"
#include "installation/test_installation.h"
#include "qvcrypt/qvcrypt_ordinals.h"
#include "qvplatform/modules.h"

namespace {

using hostsim_test::ChannelOptions;
using hostsim_test::Echo;
using hostsim_test::OpenChannel;

const std::string kLabel = platform::ReadSetting("ChannelKeyExpansionLabel");

TEST(TrustedHostTest, HttpsWithTheBankRootTrustedAndRefusedWithout) {
  // The installation's bank root, where the setting BankRootCertificates finds it by default.
  qvtest::TestInstallation installation(qvtest::InstallationPlan().TestPki());
  const std::string roots = qvcom::BankRootsForHttps();
  ASSERT_FALSE(roots.empty());
  hostsim::HostSim host(kLabel, {.https = true});
  hostsim_test::RegisterEcho(host);
  const std::string port = std::to_string(host.Start());
  std::map<std::string, std::string> properties;

  auto channel = OpenChannel(port, {.https = true, .bankRoots = roots}, &properties);
  EXPECT_EQ(Echo(*channel, "over TLS"), "over TLS");

  // Without the bank's root the host's certificate is not trusted (nor is it a system root's).
  EXPECT_THROW(OpenChannel(port, {.https = true}, &properties), qvcom::TIoException);
  // Plain HTTP to a TLS port gets no frame back.
  EXPECT_THROW(OpenChannel(port, {}, &properties), qvcom::TIoException);
  EXPECT_EQ(host.Handshakes(), 1);
}

TEST(TrustedHostTest, CheckedChainIsKeptAndNamedAtTheNextHandshake) {
  qvtest::TestInstallation installation(
      qvtest::InstallationPlan().With(qvtest::modules::kQvCrypt).TestPki().Folders({"SysData"}));
  platform::ModuleHandle crypt = platform::LoadModule("QVCrypt.dll");
  ASSERT_NE(crypt, nullptr) << platform::LastModuleError().text;
  const auto verify = reinterpret_cast<QvCryptVerifyCertChainFn>(
      platform::BindByOrdinal(crypt, kQvCryptOrdVerifyCertChain));
  {
    hostsim::HostSim host(kLabel);
    hostsim_test::RegisterEcho(host);
    const std::string port = std::to_string(host.Start());
    qvcom::CryptoChainSource chains(crypt);
    std::map<std::string, std::string> properties;

    // First contact: the host sends its chain, which the bank's root vouches for.
    auto first = OpenChannel(port, {.chains = &chains}, &properties);
    const std::string sent = first->ServerChain().ConcatDer();
    EXPECT_EQ(sent, host.ChainDer());
    EXPECT_EQ(first->ServerChain().Count(), 2);
    ASSERT_EQ(verify(sent.data(), static_cast<int32_t>(sent.size())), 1);
    ASSERT_EQ(chains.ChainId("127.0.0.1").size(), 8u);

    // Next contact: the client names the kept chain, the host leaves it out, and the kept chain
    // (with its authority) passes the same check.
    auto second = OpenChannel(port, {.chains = &chains}, &properties);
    EXPECT_EQ(second->ServerChain().ConcatDer(), sent);
    EXPECT_EQ(verify(sent.data(), static_cast<int32_t>(sent.size())), 1);
    EXPECT_EQ(Echo(*second, "kept"), "kept");
    EXPECT_EQ(host.Handshakes(), 2);
  }
  platform::FreeModule(crypt);
}

}  // namespace
