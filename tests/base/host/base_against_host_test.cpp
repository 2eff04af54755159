// libQVBase.so with the built libQVCom.so against the simulated bank host on loopback: the
// online login dialog's road fetches the server list QVHOSTS2.TXT from the host, opens the secure
// channel to the server it names (InitCom, the handshake, the server clock) and sends the host
// login with its follow-ups and the property files; GetSysInfo, SetAlive and Logout follow on the
// same thread. The certificate login with the test PKI's user key, as the run command installs it:
// the key's user logs in, and a user whose company approves the ties of keys is shown the
// contact tip.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "base_module_environment.h"
#include "framework/bindings/gdm.h"
#include "hostsim/server/host_server.h"
#include "hostsim/transactions/account_transactions.h"
#include "hostsim/transactions/bank_refusals.h"
#include "hostsim/transactions/certificate_transactions.h"
#include "hostsim/transactions/fixed_width_calls.h"
#include "hostsim/transactions/login_transactions.h"
#include "installation/installed_modules.h"
#include "login_host_setup.h"
#include "platform/fake_user_interface.h"
#include "platform/scoped_user_interface.h"
#include "platform/scripted_login_dialogs.h"
#include "qvplatform/settings.h"
#include "qvplatform/text_convert.h"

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
  const std::string& install() const { return installation_.install(); }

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

// The test PKI's user key in the installation's UserKey folder, as the run command installs it;
// removed again at the end.
class TestPkiUserKey {
 public:
  explicit TestPkiUserKey(const std::string& install) : folder_(install + "UserKey") {
    std::filesystem::remove_all(folder_);
    std::filesystem::copy(qvtest::modules::kTestUserKeyStore, folder_,
                          std::filesystem::copy_options::recursive);
    std::ifstream(std::string(qvtest::modules::kTestPkiFolder) + "user_pin") >> pin_;
  }
  ~TestPkiUserKey() { std::filesystem::remove_all(folder_); }
  const std::string& pin() const { return pin_; }

 private:
  std::string folder_;
  std::string pin_;
};

TEST_F(BaseAgainstHostTest, TheTestKeysUserLogsInWithTheKey) {
  const TestPkiUserKey key(env.install());
  const hostsim::TestUser* user = hostsim::FindUser("hskey01");
  ASSERT_NE(user, nullptr);
  dialogs_->OnlineLogins().push_back({user->loginName, user->typedPassword, key.pin(), true});
  std::string output, error;
  ASSERT_EQ(env.base().Login("", output, error), 0) << error;
  const auto logins = hostsim::CertificateRequests(env.host());
  ASSERT_FALSE(logins.empty());
  EXPECT_EQ(logins.back().code, 2015);
  EXPECT_EQ(logins.back().name, hostsim::kTestPkiKeyNumber);
  EXPECT_EQ(GDM::GetString("SYS:USER:ICNO"), hostsim::kTestPkiKeyNumber);
  ASSERT_EQ(env.base().GetSysInfo("SYSTYP=USRINF ;", output, error), 0) << error;
  EXPECT_NE(output.find("LGNNAM=hskey01"), std::string::npos) << output;
  EXPECT_NE(output.find(std::string("ICCLGN=Y ;ICCNBR=") + hostsim::kTestPkiKeyNumber),
            std::string::npos)
      << output;
  EXPECT_EQ(env.base().Logout(error), 0) << error;
}

// With the test key, a user whose company must approve the tie of a key: the bank refuses the
// login (the key is not tied), the association waits for the approval and the contact tip (an
// information box without widgets) names the user; the login ends without a user. A wrong
// password is the bank's refusal in its language, one blank after its code.
TEST_F(BaseAgainstHostTest, AKeyAwaitingApprovalShowsTheContactTip) {
  const TestPkiUserKey key(env.install());
  auto ui = std::make_shared<platform::test_support::FakeUserInterface>();
  platform::test_support::ScopedUserInterface shown(ui);
  const hostsim::TestUser* user = hostsim::FindUser("hsnewkey");
  ASSERT_NE(user, nullptr);
  dialogs_->OnlineLogins().push_back({user->loginName, user->typedPassword, key.pin(), true});
  const size_t sent = hostsim::CertificateRequests(env.host()).size();
  std::string output, error;
  EXPECT_NE(env.base().Login("", output, error), 0);
  const auto boxes = ui->MessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].text.find(user->userName + "(" + user->loginName + ")"), std::string::npos)
      << boxes[0].text;
  std::vector<int> codes;
  const auto requests = hostsim::CertificateRequests(env.host());
  for (size_t i = sent; i < requests.size(); ++i) codes.push_back(requests[i].code);
  EXPECT_EQ(codes, (std::vector<int>{2015, 2016}));
  EXPECT_EQ(GDM::GetInt("SYS:USER:STATUS"), 0);

  dialogs_->OnlineLogins().push_back({user->loginName, "Wrong#2026", key.pin(), true});
  EXPECT_NE(env.base().Login("", output, error), 0);
  ASSERT_FALSE(dialogs_->onlinePrompts().empty());
  const std::string refusal = platform::ConvertText(
      dialogs_->onlinePrompts().back().error_text, platform::kCodePageGbk, platform::kCodePageUtf8);
  EXPECT_NE(refusal.find(hostsim::RefusalUtf8(hostsim::BankLanguage::kSimplifiedChinese,
                                              hostsim::BankRefusal::kLoginRefused)),
            std::string::npos)
      << refusal;
}

}  // namespace
