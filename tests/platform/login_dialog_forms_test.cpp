// The login dialog seam's part for real forms: handed-over input that keeps a dialog without
// widgets, and a login's locks given back while its dialog waits for the user and held again
// for each step, nested as dialogs open dialogs.
#include "qvplatform/login_dialog_forms.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "qvplatform/login_dialogs.h"

namespace {

using platform::DialogStep;
using platform::LoginDialogKind;
using platform::LoginWaitHooks;
using platform::UserWait;

TEST(LoginDialogFormsTest, HeadlessDialogsHoldAnAnswerOnlyForWhatWasHandedOver) {
  platform::HeadlessLoginDialogs dialogs;
  EXPECT_FALSE(dialogs.HoldsAnswer(LoginDialogKind::kOnlineLogin));
  dialogs.HandOnlineLogin({"amy", "secret", "", false});
  dialogs.HandAccountConfirmation();
  EXPECT_TRUE(dialogs.HoldsAnswer(LoginDialogKind::kOnlineLogin));
  EXPECT_TRUE(dialogs.HoldsAnswer(LoginDialogKind::kAccountDialog));
  EXPECT_FALSE(dialogs.HoldsAnswer(LoginDialogKind::kKeyPin));
  EXPECT_FALSE(dialogs.HoldsAnswer(LoginDialogKind::kPasswordChange));
  EXPECT_TRUE(dialogs.AskOnlineLogin({}).has_value());
  EXPECT_FALSE(dialogs.HoldsAnswer(LoginDialogKind::kOnlineLogin)) << "the answer was taken";
}

// The hooks of a login that records what it gives back and takes again.
class LoginWaitTest : public ::testing::Test {
 protected:
  LoginWaitTest() {
    LoginWaitHooks hooks;
    hooks.release = [this] { events.push_back("release"); };
    hooks.reacquire = [this] { events.push_back("reacquire"); };
    hooks.cancelled = [this] { return cancelled; };
    previous_ = platform::SetThreadLoginWaitHooks(hooks);
  }
  ~LoginWaitTest() override { platform::SetThreadLoginWaitHooks(previous_); }

  std::vector<std::string> events;
  bool cancelled = false;

 private:
  LoginWaitHooks previous_;
};

TEST_F(LoginWaitTest, AWaitGivesBackAndEachStepTakesAgainNestedAsDialogsOpenDialogs) {
  {
    DialogStep outside;  // a step outside a wait: the login holds everything already
    EXPECT_TRUE(events.empty());
  }
  {
    UserWait wait;  // the login dialog waits for its user
    {
      DialogStep step;  // its login button's handler
      {
        UserWait inner;  // opens the communication settings, which wait
        DialogStep innerStep;
      }
    }
  }
  // Given back for each wait, held for each step, and held again once the outer wait ended.
  EXPECT_EQ(events, (std::vector<std::string>{"release", "reacquire", "release", "reacquire",
                                              "release", "reacquire", "release", "reacquire"}));
}

TEST_F(LoginWaitTest, ATakenWaitIsNotGivenBackTwice) {
  UserWait wait;
  UserWait again;  // already given back: nothing more to give
  EXPECT_EQ(events, std::vector<std::string>{"release"});
}

TEST_F(LoginWaitTest, TheLoginsCancellationIsTheThreadsOwn) {
  EXPECT_FALSE(platform::LoginWaitCancelled());
  cancelled = true;
  EXPECT_TRUE(platform::LoginWaitCancelled());
  bool elsewhere = true;
  std::thread([&elsewhere] { elsewhere = platform::LoginWaitCancelled(); }).join();
  EXPECT_FALSE(elsewhere) << "another thread has no hooks";
}

TEST(LoginWaitWithoutHooksTest, ScopesDoNothing) {
  UserWait wait;
  DialogStep step;
  EXPECT_FALSE(platform::LoginWaitCancelled());
}

}  // namespace
