// The program's end seen by the ERP client whose request is with the bank: the whole road (the
// HTTP service, the session, QVSDK, QVCom's channel over libcurl, the simulated bank). The bank
// answers the keep-alive and holds the account list; the end cancels that exchange, and the
// client is told that the bank may have its request (SDKM286), not a bare transport failure
// that reads as "not done" and invites a second payment.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>

#include "manager_host_test.h"

namespace {

using namespace std::chrono_literals;

// The code of the account list's host call (the legacy calls' normal mode).
constexpr int kAccountListCode = 2002;
// Longer than the test lasts: only the end's cancel ends the exchange.
constexpr int kHeldMs = 8000;

class EndingSessionTest : public manager_e2e::ManagerHostTest {
 protected:
  void SetUp() override {
    ManagerHostTest::SetUp();
    // The channel's own time-out must not end the held exchange before the cancel does.
    base_test::SetLoginSetting(manager_.installation(), "ChannelPostTimeoutMs", "20000");
    port_ = manager_.StartService("HTTP");
    ASSERT_NE(port_, 0) << manager_.LogText();
    ASSERT_TRUE(manager_.LogIn(user_)) << manager_.LogText();
    ASSERT_EQ(AccountList(), manager_e2e::Golden("account_list_response.xml"));
  }

  void TearDown() override {
    manager_.host().SetFaults({});
    base_test::SetLoginSetting(manager_.installation(), "ChannelPostTimeoutMs", "2000");
    ManagerHostTest::TearDown();
  }

  std::string AccountList() {
    return manager_e2e::PostOverHttp(port_, manager_e2e::AccountListRequest(user_.loginName));
  }

  const hostsim::TestUser& user_ = hostsim::TestUsers().front();
  int port_ = 0;
};

TEST_F(EndingSessionTest, TheRequestWithTheBankIsAnsweredThatTheBankMayHaveIt) {
  const int before = manager_.host().Requests(kAccountListCode);
  manager_.host().SetFaults({.holdCode = kAccountListCode, .holdMs = kHeldMs});
  std::future<std::string> answer =
      std::async(std::launch::async, [this] { return AccountList(); });
  // The request has reached the bank, which holds its answer.
  ASSERT_TRUE(
      manager_.PumpUntil([&] { return manager_.host().Requests(kAccountListCode) > before; }, 20s));
  auto session = manager_.form().Sessions().Find(user_.loginName);
  ASSERT_NE(session, nullptr);
  const auto ending = std::chrono::steady_clock::now();
  session->RequestEnd();
  ASSERT_EQ(answer.wait_for(20s), std::future_status::ready);
  EXPECT_LT(std::chrono::steady_clock::now() - ending, std::chrono::milliseconds(kHeldMs))
      << "the exchange was not cancelled";
  const std::string text = answer.get();
  EXPECT_NE(text.find("SDKM286"), std::string::npos) << text;
  EXPECT_EQ(text.find("SDKM285"), std::string::npos) << text;
  EXPECT_NE(text.find("<RETCOD>"), std::string::npos) << text;
  EXPECT_TRUE(manager_.PumpUntil([&] { return session->Ended(); }, 20s));
  session.reset();
  manager_.LogOut(user_.loginName);
}

}  // namespace
