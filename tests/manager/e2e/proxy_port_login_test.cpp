// A proxy saved with a port that is not a number (the communication settings dialog only warns of
// it): the login fails with that cause, not with the failure to reach the bank, and the failure
// reaches the main form's log list and SysLog.txt as a failed login's text does.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "manager/core/logs/log_time.h"
#include "manager_host_test.h"
#include "qvplatform/text_convert.h"

namespace {

constexpr char kCommKey[] = "SOFTWARE\\ZRT\\QvSdk\\Comm";

std::string Gbk(const char8_t* text) {
  return platform::ConvertText(reinterpret_cast<const char*>(text), platform::kCodePageUtf8,
                               platform::kCodePageGbk);
}

class ProxyPortLoginTest : public manager_e2e::ManagerHostTest {
 protected:
  void TearDown() override {
    manager_.installation().SetValue(platform::kHKeyLocalMachine, kCommKey, "Proxy", "NONEPROXY");
    ManagerHostTest::TearDown();
  }

  std::string SysLog() {
    const manager::LocalStamp now = manager::ToLocalStamp(manager::LogClock::now());
    std::ifstream in(
        manager_.installation().install() + "Log/" + manager::YearText(now) + "/SysLog.txt",
        std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
};

TEST_F(ProxyPortLoginTest, TheLoginFailsNamingTheProxysPortInTheLogListAndTheSysLog) {
  manager_.installation().SetValue(platform::kHKeyLocalMachine, kCommKey, "Proxy", "Paymentx:a;;");
  const hostsim::TestUser& user = hostsim::TestUsers().front();
  const size_t lines = manager_.form().LogList().size();
  EXPECT_FALSE(manager_.LogIn(user));

  const std::string cause = Gbk(u8"代理服务器的端口不是数字:a");
  const std::vector<LogLine> log = manager_.form().LogList();
  const auto failed = std::find_if(log.begin() + static_cast<std::ptrdiff_t>(lines), log.end(),
                                   [](const LogLine& line) { return line.level == 1; });
  ASSERT_NE(failed, log.end()) << manager_.LogText();
  EXPECT_NE(failed->text.find(cause), std::string::npos) << manager_.LogText();
  EXPECT_EQ(failed->text.find("%1"), std::string::npos) << manager_.LogText();
  EXPECT_EQ(failed->text.find("QVCM001"), std::string::npos) << manager_.LogText();
  EXPECT_NE(SysLog().find(cause), std::string::npos)
      << platform::ConvertText(SysLog(), platform::kCodePageGbk, platform::kCodePageUtf8);
}

}  // namespace
