// A bank that stops answering, seen from the ERP system: each request's error comes once the
// channel's time-out (ChannelPostTimeoutMs, 2000 ms in the test installation) has passed, not
// after a re-login that waits on the silent bank again for every host call; a failed re-login
// names the channel's reason with its value filled in.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "manager_host_test.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr auto kChannelTimeout = 2000ms;

class SilentBankTest : public manager_e2e::ManagerHostTest {
 protected:
  void SetUp() override {
    ManagerHostTest::SetUp();
    port_ = manager_.StartService("HTTP");
    ASSERT_NE(port_, 0) << manager_.LogText();
    ASSERT_TRUE(manager_.LogIn(user_)) << manager_.LogText();
    // Once a request has been answered the session's own calls after its login are done.
    ASSERT_EQ(AccountList(), manager_e2e::Golden("account_list_response.xml"));
  }

  std::string AccountList() {
    return manager_e2e::PostOverHttp(port_, manager_e2e::AccountListRequest(user_.loginName));
  }

  const hostsim::TestUser& user_ = hostsim::TestUsers().front();
  int port_ = 0;
};

TEST_F(SilentBankTest, EachRequestGetsItsErrorOnceTheChannelTimeOutHasPassed) {
  // Longer than the time-out, short enough that the host's held answers end with the test.
  manager_.host().SetFaults({.delayMs = 3 * static_cast<int>(kChannelTimeout.count())});
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const auto start = Clock::now();
    const std::string answer = AccountList();
    const auto took = Clock::now() - start;
    EXPECT_NE(answer.find("<RETCOD>-9</RETCOD>"), std::string::npos) << answer;
    EXPECT_NE(answer.find("SDKM238"), std::string::npos) << answer;
    EXPECT_EQ(answer.find("%1"), std::string::npos) << answer;
    // The keep-alive waits the time-out once; a re-login would wait it two or three times more.
    EXPECT_LT(took, kChannelTimeout * 2);
  }
  manager_.host().SetFaults({});
  EXPECT_EQ(AccountList(), manager_e2e::Golden("account_list_response.xml"));
}

TEST_F(SilentBankTest, AFailedReloginNamesTheChannelsReasonWithItsValue) {
  // Every connection ends before its answer: the keep-alive and the re-login fail at once.
  manager_.host().SetFaults({.dropConnection = true});
  const std::string answer = AccountList();
  manager_.host().SetFaults({});
  EXPECT_NE(answer.find("QVCM176: "), std::string::npos) << answer;
  EXPECT_EQ(answer.find("%1"), std::string::npos) << answer;
  // The main form's log list shows the same text.
  ASSERT_TRUE(manager_.PumpUntil([&] {
    return manager_.LogText().find("QVCM176: ") != std::string::npos;
  })) << manager_.LogText();
  EXPECT_EQ(manager_.LogText().find("%1"), std::string::npos) << manager_.LogText();
}

}  // namespace
