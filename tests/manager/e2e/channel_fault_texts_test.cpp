// The texts a logged-in user's channel faults leave, seen by the ERP system and in the main form's
// log list: each fault of the bank's channel makes the keep-alive fail and the session log in
// again; when that fails too, the text says the connection was lost (SDKM247, not that a login
// failed) and fills every value of its messages. The log list's lines are waited for with a
// bound.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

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

  // The log list's lines from the one numbered `from`, one a line.
  std::vector<std::string> LinesFrom(size_t from) {
    const auto log = manager_.form().LogList();
    std::vector<std::string> lines;
    for (size_t i = from; i < log.size(); ++i) lines.push_back(log[i].text);
    return lines;
  }
  // Whether a line from the one numbered `from` holds the text.
  bool Logged(size_t from, const std::string& text) {
    const std::vector<std::string> lines = LinesFrom(from);
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
      return line.find(text) != std::string::npos;
    });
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

    // The log list's new lines: the failed re-login is said as a lost connection (SDKM247),
    // never as a failed login of its own.
    ASSERT_TRUE(manager_.PumpUntil([&] { return Logged(lines, kConnectionLost); }))
        << testing::PrintToString(LinesFrom(lines));
    for (const std::string& line : LinesFrom(lines)) {
      EXPECT_EQ(line.find("%1"), std::string::npos) << line;
      EXPECT_EQ(line.find("%2"), std::string::npos) << line;
      if (line.find(kConnectionLost) == std::string::npos) {
        EXPECT_EQ(line.find(kLoginFailed), std::string::npos)
            << "a channel fault of a logged-in user is not a failed login: " << line;
      }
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
    EXPECT_TRUE(manager_.PumpUntil([&] { return Logged(lines, c.expected); }))
        << testing::PrintToString(LinesFrom(lines));
    EXPECT_FALSE(Logged(lines, "%1")) << testing::PrintToString(LinesFrom(lines));
    manager_.Reset();
  }
}

}  // namespace
