#include "manager/core/mainform/login_credentials.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/scripted_login_dialogs.h"
#include "qvplatform/login_dialogs.h"

namespace {

TEST(LoginCredentialsTest, ParsingNeedsANameAndAPassword) {
  const auto parsed = ParseLoginCredentials("li\r\nsecret\r\nignored\n");
  ASSERT_TRUE(parsed.has_value());
  EXPECT_EQ(parsed->login_name, "li");
  EXPECT_EQ(parsed->password, "secret");
  EXPECT_FALSE(ParseLoginCredentials("li\n").has_value());
  EXPECT_FALSE(ParseLoginCredentials("\nsecret\n").has_value());
}

// Without a window the base module's login dialog is the headless one: the credentials answer
// its next online login once, and the dialog after that is cancelled.
TEST(LoginCredentialsTest, HeadlessDialogAnswersTheNextLoginOnce) {
  const auto before = platform::InstallLoginDialogs(nullptr);
  HandLoginCredentials({"li", "secret"});
  const auto dialogs = platform::InstalledLoginDialogs();
  const auto answer = dialogs->AskOnlineLogin({});
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(answer->login_name, "li");
  EXPECT_EQ(answer->password, "secret");
  EXPECT_FALSE(dialogs->AskOnlineLogin({}).has_value());
  EXPECT_FALSE(TakePendingLoginCredentials().has_value());
  platform::InstallLoginDialogs(before);
}

// Dialogs of a user interface take the credentials themselves.
TEST(LoginCredentialsTest, OtherDialogsFindThemPending) {
  const auto before =
      platform::InstallLoginDialogs(std::make_shared<qvtest::ScriptedLoginDialogs>());
  HandLoginCredentials({"li", "secret"});
  const auto pending = TakePendingLoginCredentials();
  ASSERT_TRUE(pending.has_value());
  EXPECT_EQ(pending->password, "secret");
  EXPECT_FALSE(TakePendingLoginCredentials().has_value());
  platform::InstallLoginDialogs(before);
}

}  // namespace
