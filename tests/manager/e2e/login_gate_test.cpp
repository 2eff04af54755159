// The request gate with the built modules: while a second login runs (its login dialog is open,
// inside QVSDK's Login), a logged-in user's ERP request waits before QVSDK and reaches the host
// only after that login has ended (here the operator closes the dialog).
#include <gtest/gtest.h>

#include <future>
#include <string>

#include "manager_host_test.h"
#include "platform/scripted_login_dialogs.h"

namespace {

using LoginGateTest = manager_e2e::ManagerHostTest;

TEST_F(LoginGateTest, ARequestWaitsWhileAnotherLoginRuns) {
  const int port = manager_.StartService("HTTP");
  ASSERT_NE(port, 0) << manager_.LogText();
  const hostsim::TestUser& user = hostsim::TestUsers().front();
  ASSERT_TRUE(manager_.LogIn(user)) << manager_.LogText();

  auto dialogs = std::make_shared<qvtest::ScriptedLoginDialogs>();
  qvtest::ScopedLoginDialogs installed{dialogs};
  std::promise<void> dialog_open, close_dialog;
  std::shared_future<void> closed = close_dialog.get_future().share();
  dialogs->OnOnlineAsk([&] {
    dialog_open.set_value();
    closed.wait();
  });
  manager_.form().LogIn();
  ASSERT_EQ(dialog_open.get_future().wait_for(std::chrono::seconds(20)), std::future_status::ready);

  const size_t before = hostsim::FixedWidthRequests(manager_.host()).size();
  auto answer = std::async(std::launch::async, [&] {
    return manager_e2e::PostOverHttp(port, manager_e2e::AccountListRequest(user.loginName));
  });
  EXPECT_EQ(answer.wait_for(std::chrono::milliseconds(500)), std::future_status::timeout);
  EXPECT_EQ(hostsim::FixedWidthRequests(manager_.host()).size(), before)
      << "nothing reaches the host while the login holds the gate";

  close_dialog.set_value();
  EXPECT_EQ(answer.get(), manager_e2e::Golden("account_list_response.xml"));
  EXPECT_EQ(manager_.form().Sessions().Size(), 1u) << "the cancelled login added no session";
}

}  // namespace
