// The manager's own host transactions after a login, through the built modules and the simulated
// host: the plug-in check and the notice check (sent through QVSDK like an ERP request) and the
// user token that the update program is started with.
#include <gtest/gtest.h>

#include <string>

#include "hostsim/transactions/manager_transactions.h"
#include "manager_host_test.h"

namespace {

using ManagerChecksTest = manager_e2e::ManagerHostTest;

// A loaded conversion plug-in that leaves every text as it is.
class PassThroughPlugin final : public manager::ConversionPlugin {
 public:
  QVString RequestConversion(const QVString& request, QVString&) override { return request; }
  QVString RespondConversion(const QVString& response, const QVString&) override {
    return response;
  }
};

bool HasLine(const std::vector<LogLine>& log, int32_t level, const std::string& text) {
  for (const LogLine& line : log) {
    if (line.level == level && line.text == text) return true;
  }
  return false;
}

TEST_F(ManagerChecksTest, ARemarkAndANoticeOfTheBankReachTheLogListAndTheLoginSucceeds) {
  manager_.plugins().Set(std::make_shared<PassThroughPlugin>());
  hostsim::ScriptPluginVerdict(manager_.host(), "U", "please update the plug-in");
  hostsim::ScriptNotice(manager_.host(), "maintenance on Sunday");
  ASSERT_NE(manager_.StartService("HTTP"), 0) << manager_.LogText();
  const hostsim::TestUser& user = hostsim::TestUsers().front();
  ASSERT_TRUE(manager_.LogIn(user)) << manager_.LogText();

  ASSERT_TRUE(manager_.PumpUntil([&] { return manager_.form().LogList().size() >= 4; }));
  const std::vector<LogLine> log = manager_.form().LogList();
  EXPECT_TRUE(HasLine(log, 2, "CheckPlugin::U:please update the plug-in")) << manager_.LogText();
  // "尊敬的客户:" in code page 936, then the bank's text.
  EXPECT_TRUE(HasLine(log, 2, "\xD7\xF0\xBE\xB4\xB5\xC4\xBF\xCD\xBB\xA7:maintenance on Sunday"))
      << manager_.LogText();
  bool plugin_checked = false;
  for (const hostsim::FixedWidthRequest& request : hostsim::FixedWidthRequests(manager_.host())) {
    if (request.interfaceName == hostsim::kPluginCheckInterface) plugin_checked = true;
  }
  EXPECT_TRUE(plugin_checked);
}

TEST_F(ManagerChecksTest, APlugInTheBankRefusesFailsTheLoginWithItsText) {
  manager_.plugins().Set(std::make_shared<PassThroughPlugin>());
  hostsim::ScriptPluginVerdict(manager_.host(), "R", "plug-in withdrawn");
  ASSERT_NE(manager_.StartService("HTTP"), 0) << manager_.LogText();
  EXPECT_FALSE(manager_.LogIn(hostsim::TestUsers().front()));
  EXPECT_NE(manager_.LogText().find("CheckPlugin::R:plug-in withdrawn"), std::string::npos)
      << manager_.LogText();
  EXPECT_TRUE(manager_.AssistantArguments().empty()) << "no update program after a failed login";
}

TEST_F(ManagerChecksTest, TheUpdateProgramStartsWithTheHostsTokenAndTheUsersNumbers) {
  ASSERT_NE(manager_.StartService("HTTP"), 0) << manager_.LogText();
  const hostsim::TestUser& user = hostsim::TestUsers().front();
  ASSERT_TRUE(manager_.LogIn(user)) << manager_.LogText();

  ASSERT_TRUE(manager_.PumpUntil([&] { return manager_.AssistantArguments().size() >= 3; }));
  EXPECT_EQ(manager_.AssistantArguments(),
            (std::vector<std::string>{hostsim::UserTokenFor(user.userNumber), user.userNumber,
                                      user.companyNumber}));
}

}  // namespace
