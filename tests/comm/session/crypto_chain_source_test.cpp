// The stored host chain through the built crypto library's ordinals, and a module that lacks them.
#include "comm/session/crypto_chain_source.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "comm/channel/channel_messages.h"
#include "installation/test_installation.h"
#include "qvplatform/modules.h"

namespace qvcom {
namespace {

using qvtest::InstallationPlan;
using qvtest::TestInstallation;

TEST(CryptoChainSourceTest, NothingStoredGivesNoIdentifierAndNoChain) {
  TestInstallation installation(
      InstallationPlan().With(qvtest::modules::kQvCrypt).Folders({"SysData"}));
  platform::ModuleHandle module = platform::LoadModule("QVCrypt.dll");
  ASSERT_NE(module, nullptr) << platform::LastModuleError().text;
  {
    // The inner scope destroys the chain source before FreeModule, so that no object bound to the
    // module's entries outlives the module.
    CryptoChainSource chains(module);
    EXPECT_EQ(chains.ChainId("127.0.0.1"), "");
    // An empty identifier is not eight characters long, so its chain number is 0, the number that
    // StoredChain is then asked for.
    EXPECT_EQ(ChainNumber(chains.ChainId("127.0.0.1")), 0);
    EXPECT_EQ(chains.StoredChain(0), std::nullopt);
    chains.ClearStoredChain();  // nothing kept is no failure
  }
  platform::FreeModule(module);
}

TEST(CryptoChainSourceTest, ModuleWithoutTheEntriesFailsWithItsText) {
  TestInstallation installation(InstallationPlan()
                                    .With(qvtest::modules::kOrdinalTestModule)
                                    .With(qvtest::modules::kPlainTestModule));
  platform::ModuleHandle module = platform::LoadModule("QvTestPlain.dll");
  ASSERT_NE(module, nullptr) << platform::LastModuleError().text;
  try {
    CryptoChainSource chains(module);
    // Reached only if the constructor did not throw: binding the entries has to fail at
    // construction, not at the first call.
    ADD_FAILURE() << "bound";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(e.what(), ChannelMessage(kCryptEntriesMissing));
  }
  // The catch block lets control reach this line after the expected exception, so the module is
  // released on that path too.
  platform::FreeModule(module);
}

}  // namespace
}  // namespace qvcom
