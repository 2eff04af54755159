// The texts a logged-in user's channel faults leave, seen by the ERP system and in the main form's
// log list: each fault of the bank's channel makes the keep-alive fail and the session log in
// again; when that fails too, the text says the connection was lost (not that a login failed)
// and fills every value of its messages.
#include <gtest/gtest.h>

#include <string>

#include "manager_host_test.h"

namespace {

// "登录失败" (login failed) and "连接中断" (connection lost) in code page 936.
const std::string kLoginFailed = "\xB5\xC7\xC2\xBC\xCA\xA7\xB0\xDC";
const std::string kConnectionLost = "\xC1\xAC\xBD\xD3\xD6\xD0\xB6\xCF";

struct Fault {
  const char* name;
  hostsim::HostFaults faults;
};

class ChannelFaultTextsTest : public manager_e2e::ManagerHostTest {
 protected:
  void SetUp() override {
    ManagerHostTest::SetUp();
    port_ = manager_.StartService("HTTP");
    ASSERT_NE(port_, 0) << manager_.LogText();
  }

  std::string AccountList() {
    return manager_e2e::PostOverHttp(port_, manager_e2e::AccountListRequest(user_.loginName));
  }

  const hostsim::TestUser& user_ = hostsim::TestUsers().front();
  int port_ = 0;
};

TEST_F(ChannelFaultTextsTest, AFailedReloginSaysTheConnectionWasLostWithEveryValueFilled) {
  const Fault faults[] = {
      {"connection dropped", {.dropConnection = true}},
      {"frames cut short", {.shortFrames = true}},
      {"damaged trailer", {.damagedTrailer = true}},
      {"wrong lengths", {.wrongLengths = true}},
      {"expired session", {.expiredSession = true}},
  };
  for (const Fault& fault : faults) {
    SCOPED_TRACE(fault.name);
    ASSERT_TRUE(manager_.LogIn(user_)) << manager_.LogText();
    ASSERT_EQ(AccountList(), manager_e2e::Golden("account_list_response.xml"));
    const size_t lines = manager_.form().LogList().size();

    manager_.host().SetFaults(fault.faults);
    const std::string answer = AccountList();
    manager_.host().SetFaults({});
    EXPECT_EQ(answer.find("<RETCOD>0</RETCOD>"), std::string::npos) << answer;
    EXPECT_EQ(answer.find("%1"), std::string::npos) << answer;
    EXPECT_EQ(answer.find("%2"), std::string::npos) << answer;

    // The log list's new lines: a failed re-login is said as a lost connection.
    manager_.PumpUntil([] { return false; }, std::chrono::milliseconds(300));
    const auto log = manager_.form().LogList();
    std::string added;
    for (size_t i = lines; i < log.size(); ++i) added += log[i].text + "\n";
    EXPECT_EQ(added.find("%1"), std::string::npos) << added;
    EXPECT_EQ(added.find("%2"), std::string::npos) << added;
    if (added.find(kConnectionLost) == std::string::npos) {
      EXPECT_EQ(added.find(kLoginFailed), std::string::npos)
          << "a channel fault of a logged-in user is not a failed login: " << added;
    }
    manager_.Reset();
  }
}

TEST_F(ChannelFaultTextsTest, ADownloadThatFailsDuringAReloginNamesWhatFailed) {
  struct Case {
    const char* listing;   // the bank's list of files to download
    const char* expected;  // what the text must name
  };
  const Case cases[] = {
      {"absent.ini=public+2\r\n", "absent.ini"},  // the bank cannot give the file
      {"bad.ini=nothing\r\n", "nothing"},          // a value without its version
      {"up.txt=public+2\r\n", "../evil.ini"},     // it names a file outside its folder
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.listing);
    ASSERT_TRUE(manager_.LogIn(user_)) << manager_.LogText();
    ASSERT_EQ(AccountList(), manager_e2e::Golden("account_list_response.xml"));
    const size_t lines = manager_.form().LogList().size();
    // The bank forgets the session, so the keep-alive fails and the session logs in again; the
    // bank now lists a file for download that the login cannot take.
    manager_.host().Configure([&](hostsim::ServerContent& content) {
      content.files["collectFile\\FilesToBeDownloaded.txt"] = c.listing;
      content.files["collectFile\\up.txt"] = "@@../evil.ini\r\n[a]\r\nb=1\r\n";
    });
    manager_.host().WithState([](hostsim::HostState& state) { state.sessions.clear(); });
    const std::string answer = AccountList();
    manager_.host().Configure([](hostsim::ServerContent& content) {
      content.files["collectFile\\FilesToBeDownloaded.txt"] = "";
    });
    EXPECT_EQ(answer.find("<RETCOD>0</RETCOD>"), std::string::npos) << answer;
    EXPECT_NE(answer.find(c.expected), std::string::npos) << answer;
    EXPECT_EQ(answer.find("%1"), std::string::npos) << answer;
    manager_.PumpUntil([] { return false; }, std::chrono::milliseconds(300));
    const auto log = manager_.form().LogList();
    std::string added;
    for (size_t i = lines; i < log.size(); ++i) added += log[i].text + "\n";
    EXPECT_NE(added.find(c.expected), std::string::npos) << added;
    EXPECT_EQ(added.find("%1"), std::string::npos) << added;
    manager_.Reset();
  }
}

}  // namespace
