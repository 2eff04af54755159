// What the operator reads at start-up and after a refused login: no path warnings from modules
// that name the installation's folders in another letter case, and a failed login that names the
// user the operator gave.
#include <gtest/gtest.h>

#include <string>

#include "manager_host_test.h"

namespace {

using StartUpTextsTest = manager_e2e::ManagerHostTest;

TEST_F(StartUpTextsTest, LoadingAndALoginResolveNoPathByLetterCase) {
  ASSERT_NE(manager_.StartService("HTTP"), 0) << manager_.LogText();
  ASSERT_TRUE(manager_.LogIn(hostsim::TestUsers().front())) << manager_.LogText();
  EXPECT_EQ(manager_.PlatformWarnings().find("by letter case"), std::string::npos)
      << manager_.PlatformWarnings();
}

TEST_F(StartUpTextsTest, ARefusedLoginNamesTheUserTheOperatorGave) {
  ASSERT_NE(manager_.StartService("HTTP"), 0) << manager_.LogText();
  hostsim::TestUser user = hostsim::TestUsers().front();
  user.typedPassword = "not-the-password";
  EXPECT_FALSE(manager_.LogIn(user));
  const std::string log = manager_.LogText();
  EXPECT_NE(log.find(user.loginName), std::string::npos) << log;
  EXPECT_EQ(log.find("%1"), std::string::npos) << log;
}

}  // namespace
