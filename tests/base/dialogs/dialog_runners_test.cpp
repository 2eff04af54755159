// The dialogs run without widgets: the login dialog seam's answers typed into the form, the
// button pressed, and the dialog asking again with the reason until it ends or is cancelled.
#include "base/dialogs/dialog_runners.h"

#include <string>

#include "dialog_fixture.h"
#include "forms/form_logic.h"
#include "framework/system/settings_file.h"

namespace dialogs_test {
namespace {

using DialogRunnersTest = DialogTest;

// Checks the functions that run a whole dialog and return its result, with answers queued in
// dialogs_ standing for the user. An answer is used up by one prompt, and an empty queue or blank
// answer ends the dialog as cancelled.
TEST_F(DialogRunnersTest, PasswordChangeAsksAgainWithTheReason) {
  com_.On("Comm", "NTMDFPWD").Reply(QVIniPlus());
  // The confirmation differs in its last digit, so this answer gives BAS0077 and a new prompt
  // without reaching the host. The second answer matches and sends the single NTMDFPWD packet.
  dialogs_->PasswordChanges().push_back({"13572468", "24681357", "24681358"});
  dialogs_->PasswordChanges().push_back({"13572468", "24681357", "24681357"});
  EXPECT_EQ(base::RunPasswordChangeDialog(0, "amy"), forms::kModalOk);
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"BAS0077", "BAS0079"}));
  EXPECT_EQ(Sent("NTMDFPWD").size(), 1u);

  dialogs_->PasswordChanges().push_back({"", "", ""});
  EXPECT_EQ(base::RunPasswordChangeDialog(0, "amy"), forms::kModalCancel);
  EXPECT_EQ(Sent("NTMDFPWD").size(), 1u);
}

TEST_F(DialogRunnersTest, ServerChoiceOutsideTheListIsACancel) {
  QVPropertyVector hosts;
  QVProperty host;
  host["name"] = "Main";
  hosts.push_back(host);
  SetSettingRecords("hosts", hosts);
  SetSettingValue("connect", "SelectedName", "Main");
  // A name missing from the list must not be taken for a choice, even though "Main" is the saved
  // server.
  dialogs_->ServerChoices().push_back("Gone");
  EXPECT_EQ(base::RunCommConfigDialog(0), forms::kModalCancel);
  ASSERT_EQ(dialogs_->serverPrompts().size(), 1u);
  EXPECT_EQ(dialogs_->serverPrompts()[0].selected_name, "Main");
  dialogs_->ServerChoices().push_back("Main");
  EXPECT_EQ(base::RunCommConfigDialog(0), forms::kModalOk);
}

TEST_F(DialogRunnersTest, KeyRegistrationEndsWhenTheUserStops) {
  com_.On("Comm", "CTCTFQRY").Always().Reply(QVIniPlus());
  // The scripted replies are used in order: code "1" meets the failure and the dialog asks again,
  // then code "2" is accepted.
  com_.On("Comm", "QVCODCHK").Fail("QVCM200 wrong code");
  com_.On("Comm", "QVCODCHK").Reply(QVIniPlus());
  // Registration changes the PIN from this starting value; with another one the key would refuse
  // the change.
  Key().pin = "402715";
  dialogs_->KeyRegistrations().push_back({"1", "13572468", "13572468"});
  dialogs_->KeyRegistrations().push_back({"2", "13572468", "13572468"});
  EXPECT_TRUE(base::RunNewKeyRegistrationDialog(0, true));
  EXPECT_EQ(Key().pin, "13572468");
  EXPECT_FALSE(base::RunNewKeyRegistrationDialog(0, true)) << "nothing handed over: cancelled";
}

TEST_F(DialogRunnersTest, ContactTipIsAnInformationBox) {
  // Without this text the id would be shown as it is, and the filling of %1 could not be seen.
  layer_->AddMessage("BAS0054", "card tied to %1");
  base::RunContactTip(7, "Amy(amy)");
  ASSERT_EQ(ui_->MessageBoxes().size(), 1u);
  EXPECT_EQ(ui_->MessageBoxes()[0].text, "BAS0054: card tied to Amy(amy)");
  EXPECT_EQ(ui_->MessageBoxes()[0].icon, platform::MessageBoxIcon::kInformation);
}

}  // namespace
}  // namespace dialogs_test
