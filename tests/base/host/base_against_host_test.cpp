// libQVBase.so with the built libQVCom.so against the simulated bank host on loopback: the
// online login dialog's road fetches the server list QVHOSTS2.TXT from the host, opens the secure
// channel to the server it names (InitCom, the handshake, the server clock) and sends the host
// login with its follow-ups and the property files; GetSysInfo, SetAlive and Logout follow on the
// same thread.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base_module_environment.h"
#include "framework/bindings/gdm.h"
#include "hostsim/server/host_server.h"
#include "hostsim/transactions/account_transactions.h"
#include "hostsim/transactions/fixed_width_calls.h"
#include "hostsim/transactions/login_transactions.h"
#include "login_host_setup.h"
#include "platform/scripted_login_dialogs.h"
#include "qvplatform/settings.h"

namespace {

using base_test::kAppName;

class HostEnvironment {
 public:
  static HostEnvironment& Get() {
    static HostEnvironment* environment = new HostEnvironment();
    return *environment;
  }

  TQVBase& base() { return *base_; }
  hostsim::HostSim& host() { return host_; }
  const std::string& Server() const { return server_; }

 private:
  HostEnvironment() : installation_(base_test::BasePlan(qvtest::modules::kQvCom)) {
    ::testing::AddGlobalTestEnvironment(new base_test::FolderRemoval(installation_.root()));
    server_ = base_test::StartLoginHost(host_, installation_);
    base_ = std::make_unique<TQVBase>(kAppName);
    std::string output, error;
    if (base_->InitModule(base_test::kInitInput, output, error) != 0) {
      ADD_FAILURE() << error;
    }
    GDM::LoadInstance(kAppName);
  }

  qvtest::TestInstallation installation_;
  hostsim::HostSim host_{platform::ReadSetting("ChannelKeyExpansionLabel")};
  std::string server_;
  std::unique_ptr<TQVBase> base_;
};

class BaseAgainstHostTest : public ::testing::Test {
 protected:
  HostEnvironment& env = HostEnvironment::Get();
  std::shared_ptr<qvtest::ScriptedLoginDialogs> dialogs_ =
      std::make_shared<qvtest::ScriptedLoginDialogs>();
  qvtest::ScopedLoginDialogs installed_{dialogs_};
};

TEST_F(BaseAgainstHostTest, DialogPasswordLoginAgainstTheHost) {
  const hostsim::TestUser& user = hostsim::TestUsers().front();
  dialogs_->OnlineLogins().push_back({user.loginName, user.typedPassword, "", false});
  std::string output, error;
  const int result = env.base().Login("", output, error);
  // The server list came from the host and names it; the channel to it was opened.
  EXPECT_EQ(GDM::GetString("BASE:SERVER:SELECTED"), "host=" + env.Server() + " ;name=HostSim");
  EXPECT_EQ(env.host().Handshakes(), 1);
  ASSERT_EQ(result, 0) << error;
  // The host received the scrambled password, never the typed one.
  const auto requests = hostsim::FixedWidthRequests(env.host());
  ASSERT_FALSE(requests.empty());
  EXPECT_EQ(requests.front().interfaceName, "NTUSRLGN");
  const std::string sent = requests.front().sections.at("NTUSRLGNX").front().at("LGNPWD");
  EXPECT_NE(sent.find(user.password), std::string::npos);
  EXPECT_EQ(sent.find(user.typedPassword), std::string::npos);
  EXPECT_EQ(GDM::GetInt("SYS:USER:STATUS"), 1);
  ASSERT_EQ(env.base().GetSysInfo("SYSTYP=USRINF ;", output, error), 0) << error;
  EXPECT_NE(output.find("LGNNAM=" + user.loginName), std::string::npos) << output;
  EXPECT_EQ(env.base().SetAlive(error), 0) << error;
  EXPECT_EQ(env.base().Logout(error), 0) << error;
}

// The login password change of a logged-in user against the host (the dialog without widgets,
// its input handed over): a wrong current password is the host's refusal, shown while the dialog
// asks again; the right one is accepted, as typed.
TEST_F(BaseAgainstHostTest, PasswordChangeAgainstTheHost) {
  const hostsim::TestUser& user = hostsim::TestUsers().front();
  dialogs_->OnlineLogins().push_back({user.loginName, user.typedPassword, "", false});
  std::string output, error;
  ASSERT_EQ(env.base().Login("", output, error), 0) << error;
  dialogs_->PasswordChanges().push_back({"Wrong#2026", "24681357", "24681357"});
  dialogs_->PasswordChanges().push_back({user.typedPassword, "24681357", "24681357"});
  EXPECT_EQ(env.base().SetConfig(3, error), 0) << error;
  EXPECT_EQ(hostsim::AccountChanges(env.host()),
            std::vector<std::string>{"NTMDFPWD " + user.loginName});
  std::vector<std::string> changes;
  for (const auto& request : hostsim::FixedWidthRequests(env.host())) {
    if (request.interfaceName == "NTMDFPWD") changes.push_back(request.interfaceName);
  }
  EXPECT_EQ(changes.size(), 2u) << "the refused change and the accepted one";
  EXPECT_EQ(env.base().Logout(error), 0) << error;
}

}  // namespace
