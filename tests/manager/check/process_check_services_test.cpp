// The program's services of the system check where they are its own: the hosts file of the
// setting, requests without a host binding, the logged-in source.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "installation/test_installation.h"
#include "manager/monitoring/check/check_services.h"

namespace {

constexpr char kSettingsKey[] = "SOFTWARE\\ZRT\\QvSdk\\Settings";

TEST(ProcessCheckServicesTest, HostsFileOfTheSetting) {
  qvtest::TestInstallation installation;
  const std::string path = installation.NewFolder("etc") + "hosts";
  std::ofstream(path, std::ios::binary) << "127.0.0.1 localhost\r\n";
  installation.SetValue(platform::kHKeyLocalMachine, kSettingsKey, "SystemCheckHostsFile", path);
  syscheck::ProcessCheckServices services;
  std::string content;
  ASSERT_TRUE(services.ReadHostsFile(content));
  EXPECT_EQ(content, "127.0.0.1 localhost\r\n");

  installation.SetValue(platform::kHKeyLocalMachine, kSettingsKey, "SystemCheckHostsFile",
                        path + ".missing");
  content = "kept";
  EXPECT_FALSE(services.ReadHostsFile(content));
  EXPECT_EQ(content, "kept");
}

TEST(ProcessCheckServicesTest, RequestsWithoutAHostBindingFailWithAText) {
  syscheck::ProcessCheckServices services;
  std::string reply;
  EXPECT_FALSE(services.RequestUrl("bank.example:443", "PROXYAUTO", reply));
  EXPECT_EQ(reply, "SDK0191");  // no language: the message id stands for its text
  EXPECT_FALSE(services.AnyUserLoggedIn());
  int users = 0;
  syscheck::ProcessCheckServices withUsers(nullptr, [&users] { return users > 0; });
  EXPECT_FALSE(withUsers.AnyUserLoggedIn());
  users = 1;
  EXPECT_TRUE(withUsers.AnyUserLoggedIn());
}

}  // namespace
