// The operator's log-out while a user's requests are in flight, with the built modules: the
// session first serves every request it holds (the one inside QVSDK and those queued behind it),
// then logs the user out at the bank; a request after the log-out gets the manager's error packet.
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "manager_host_test.h"

namespace {

using LogoutTest = manager_e2e::ManagerHostTest;

TEST_F(LogoutTest, RequestsInFlightAreServedBeforeTheUserIsLoggedOut) {
  const int port = manager_.StartService("HTTP");
  ASSERT_NE(port, 0) << manager_.LogText();
  const hostsim::TestUser& user = hostsim::TestUsers().front();
  ASSERT_TRUE(manager_.LogIn(user)) << manager_.LogText();

  const size_t before = hostsim::FixedWidthRequests(manager_.host()).size();
  // The host holds the first account list until the log-out has begun.
  std::promise<void> first_arrived, release;
  std::shared_future<void> released = release.get_future().share();
  auto first = std::make_shared<std::atomic<bool>>(true);
  hostsim::ServeFixedWidth(manager_.host(), "NTQACLST", [&, first](const auto&) {
    if (first->exchange(false)) {
      first_arrived.set_value();
      released.wait_for(std::chrono::milliseconds(1500));
    }
    return manager_e2e::AccountListReply();
  });
  const std::string request = manager_e2e::AccountListRequest(user.loginName);
  std::vector<std::future<std::string>> answers;
  answers.push_back(std::async(std::launch::async, manager_e2e::PostOverHttp, port, request));
  ASSERT_EQ(first_arrived.get_future().wait_for(std::chrono::seconds(20)),
            std::future_status::ready);
  for (int i = 0; i < 2; ++i) {
    answers.push_back(std::async(std::launch::async, manager_e2e::PostOverHttp, port, request));
  }
  auto session = manager_.form().Sessions().Find(user.loginName);
  ASSERT_NE(session, nullptr);
  ASSERT_TRUE(manager_.PumpUntil([&] { return session->GetQueueCount() >= 2; }));
  session.reset();

  std::thread releaser([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    release.set_value();
  });
  manager_.LogOut(user.loginName);
  releaser.join();

  for (auto& answer : answers) {
    EXPECT_EQ(answer.get(), manager_e2e::Golden("account_list_response.xml"));
  }
  std::vector<std::string> order;
  const auto received_requests = hostsim::FixedWidthRequests(manager_.host());
  for (size_t i = before; i < received_requests.size(); ++i) {
    const hostsim::FixedWidthRequest& received = received_requests[i];
    if (received.interfaceName == "NTQACLST" || received.interfaceName == "NTUSREXT") {
      order.push_back(received.interfaceName);
    }
  }
  EXPECT_EQ(order, (std::vector<std::string>{"NTQACLST", "NTQACLST", "NTQACLST", "NTUSREXT"}));
  const std::string late = manager_e2e::PostOverHttp(port, request);
  EXPECT_NE(late.find("<RETCOD>-1</RETCOD>"), std::string::npos) << late;
  EXPECT_NE(late.find("SDKM013"), std::string::npos) << late;
}

// The main form holds QVSDK too: the last log-out does not unload it, so the next login neither
// loads and starts it afresh nor loses what the module held.
TEST_F(LogoutTest, QvsdkStaysLoadedWhenTheLastUserHasLoggedOut) {
  ASSERT_NE(manager_.StartService("HTTP"), 0) << manager_.LogText();
  const hostsim::TestUser& user = hostsim::TestUsers().front();
  ASSERT_TRUE(manager_.LogIn(user)) << manager_.LogText();
  manager_.LogOut(user.loginName);
  EXPECT_TRUE(manager_.IsLoaded("Bin/libQVSDK.so"));
  ASSERT_TRUE(manager_.LogIn(user)) << manager_.LogText();
}

}  // namespace
