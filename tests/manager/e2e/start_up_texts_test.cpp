// What the operator reads at start-up: no path warnings from modules that name the installation's
// folders in another letter case.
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

}  // namespace
