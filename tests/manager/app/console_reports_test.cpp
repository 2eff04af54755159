// The program without a window says each login's outcome on its console; a login of the command
// line that failed without a report of its session (its dialog left, or no credentials at all)
// is said with its reason and written to the system log as a failed login.
#include "manager/app/console_reports.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/session_fixture.h"

namespace {

class ConsoleReportsTest : public SessionFixture {
 protected:
  ConsoleReportsTest() { port_.SetOption("SaveComLog", "FALSE"); }

  // Logs in through the form as the command line's --login does; the lines said of the
  // session's posts.
  std::vector<std::string> LogInAndReport(const std::string& login_name) {
    reports_.SetLoginName(login_name);
    form_.LogIn(login_name);
    auto done = WaitForPost(kSessionLoginDone);
    EXPECT_NE(done.record, nullptr);
    for (auto& message : ui_->TakePosts()) taken_.push_back(std::move(message));
    for (auto& message : taken_) reports_.Handle(message);
    taken_.clear();
    reports_.Handle(done);
    return said_;
  }

  static bool Has(const std::vector<std::string>& lines, const std::string& part) {
    for (const std::string& line : lines) {
      if (line.find(part) != std::string::npos) return true;
    }
    return false;
  }

  MainFormCore form_{port_, Context(), ServiceLimits{}};
  std::vector<std::string> said_;
  ConsoleReports reports_{form_, [this](const std::string& line) { said_.push_back(line); }};
};

// QVSDK reports no failure of a dialog that was left (-7, the base module's text of a cancel):
// without a window nobody saw that dialog, so the console names it as the login's failure.
TEST_F(ConsoleReportsTest, ALoginWhoseDialogWasLeftIsAFailureWithItsReason) {
  sdk_.login_result = -7;
  sdk_.SetLoginMessage("BAS0008 cancelled");
  const std::vector<std::string> said = LogInAndReport("ann");
  ASSERT_EQ(said.size(), 1u);
  EXPECT_EQ(said[0], "SDKM103  ;annBAS0008 cancelled");
  EXPECT_TRUE(port_.SysLogContains("SDKM103  ;annBAS0008 cancelled"));
  ASSERT_FALSE(form_.LogList().empty());
  EXPECT_EQ(form_.LogList().back().level, 1) << "an error line";
}

TEST_F(ConsoleReportsTest, ARefusedLoginIsSaidOnceByItsOwnReport) {
  sdk_.login_result = -1;
  sdk_.SetLoginMessage("NCB0001 wrong password");
  const std::vector<std::string> said = LogInAndReport("ann");
  ASSERT_EQ(said.size(), 1u);
  EXPECT_TRUE(Has(said, "NCB0001 wrong password"));
  EXPECT_TRUE(port_.SysLogContains("NCB0001 wrong password"));
}

TEST_F(ConsoleReportsTest, ALoginWithoutCredentialsIsAFailureWithItsReason) {
  reports_.FailedLogin("the login name and the password are the first two lines of input");
  ASSERT_EQ(said_.size(), 1u);
  EXPECT_EQ(said_[0], "SDKM104:the login name and the password are the first two lines of input");
  EXPECT_TRUE(port_.SysLogContains("first two lines of input"));
  EXPECT_EQ(sdk_.logins.load(), 0);
}

}  // namespace
