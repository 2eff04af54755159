// The program's lock over a recording view: what is hidden and shown, in which order, and what
// the password forms' answers change.
#include "manager/core/lock/program_lock.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using manager::ProgramLock;
using Steps = std::vector<std::string>;

class RecordingView final : public manager::ProgramLockView {
 public:
  bool PasswordSet() override { return password_set; }
  bool AskFirstPassword() override {
    steps.push_back("first password");
    return first_password_ok;
  }
  bool AskPassword() override {
    steps.push_back("lock screen");
    if (while_asking) while_asking();
    return right_password;
  }
  void RestoreLockScreen() override { steps.push_back("lock screen restored"); }
  bool TrayAvailable() override { return tray; }
  void HideOtherWindows() override { steps.push_back("hide others"); }
  void ShowOtherWindows() override { steps.push_back("show others"); }
  void HideMainWindow(bool to_tray) override {
    steps.push_back(to_tray ? "main to tray" : "main minimised");
  }
  void ShowMainWindow() override { steps.push_back("show main"); }
  void ResumeAutoLock() override { steps.push_back("resume auto lock"); }

  bool password_set = true;
  bool first_password_ok = true;
  bool right_password = true;
  bool tray = true;
  std::function<void()> while_asking;
  Steps steps;
};

class ProgramLockTest : public ::testing::Test {
 protected:
  // Locks, and forgets the steps of the lock.
  void Locked() {
    ASSERT_TRUE(lock_.Lock());
    view_.steps.clear();
  }

  RecordingView view_;
  ProgramLock lock_{view_};
};

// The other windows go before the main window, so that none is left to the desktop's handling of
// a minimised owner; they come back after it, above it.
TEST_F(ProgramLockTest, TheOtherWindowsHideFirstAndShowLast) {
  ASSERT_TRUE(lock_.Lock());
  EXPECT_TRUE(lock_.Locked());
  EXPECT_TRUE(lock_.LockedToTray());
  EXPECT_EQ(view_.steps, (Steps{"hide others", "main to tray"}));
  view_.steps.clear();
  lock_.AskUnlock();
  EXPECT_FALSE(lock_.Locked());
  EXPECT_EQ(view_.steps, (Steps{"lock screen", "show main", "show others", "resume auto lock"}));
}

struct FirstPasswordCase {
  const char* name;
  bool password_set;
  bool first_password_ok;
  Steps steps;
  bool locked;
};

TEST_F(ProgramLockTest, WithoutAPasswordTheFirstOneIsAskedAndItsCancelLocksNothing) {
  const FirstPasswordCase cases[] = {
      {"set", true, false, {"hide others", "main to tray"}, true},
      {"first given", false, true, {"first password", "hide others", "main to tray"}, true},
      {"first cancelled", false, false, {"first password"}, false},
  };
  for (const FirstPasswordCase& test : cases) {
    SCOPED_TRACE(test.name);
    RecordingView view;
    view.password_set = test.password_set;
    view.first_password_ok = test.first_password_ok;
    ProgramLock lock(view);
    EXPECT_EQ(lock.Lock(), test.locked);
    EXPECT_EQ(lock.Locked(), test.locked);
    EXPECT_EQ(view.steps, test.steps);
  }
}

TEST_F(ProgramLockTest, AWrongOrCancelledLockScreenLeavesEverythingHidden) {
  Locked();
  view_.right_password = false;
  lock_.AskUnlock();
  lock_.AskUnlock();
  EXPECT_TRUE(lock_.Locked());
  EXPECT_EQ(view_.steps, (Steps{"lock screen", "lock screen"}));
}

// A lock while locked, or an unlock while not locked, changes nothing.
TEST_F(ProgramLockTest, RepeatedCommandsChangeNothing) {
  lock_.AskUnlock();
  lock_.MainWindowRestored();
  EXPECT_TRUE(view_.steps.empty());
  Locked();
  EXPECT_FALSE(lock_.Lock());
  EXPECT_TRUE(view_.steps.empty());
}

// A tray click or a restore while the lock screen is open brings that screen back; no second
// one opens.
TEST_F(ProgramLockTest, ARequestWhileTheLockScreenIsOpenOnlyRestoresIt) {
  Locked();
  view_.while_asking = [this] {
    EXPECT_TRUE(lock_.Asking());
    lock_.AskUnlock();
    lock_.MainWindowRestored();
  };
  lock_.AskUnlock();
  EXPECT_FALSE(lock_.Asking());
  EXPECT_EQ(view_.steps, (Steps{"lock screen", "lock screen restored", "show main", "show others",
                                "resume auto lock"}));
}

// Without a tray the main window is only minimised; the desktop's restore minimises it again and
// asks for the password. With a tray, a restore of the hidden window asks nothing.
TEST_F(ProgramLockTest, WithoutATrayRestoringTheMainWindowAsksForThePassword) {
  view_.tray = false;
  ASSERT_TRUE(lock_.Lock());
  EXPECT_FALSE(lock_.LockedToTray());
  EXPECT_EQ(view_.steps, (Steps{"hide others", "main minimised"}));
  view_.steps.clear();
  view_.right_password = false;
  lock_.MainWindowRestored();
  EXPECT_EQ(view_.steps, (Steps{"main minimised", "lock screen"}));
  view_.steps.clear();
  view_.right_password = true;
  lock_.MainWindowRestored();
  EXPECT_FALSE(lock_.Locked());
  EXPECT_EQ(view_.steps, (Steps{"main minimised", "lock screen", "show main", "show others",
                                "resume auto lock"}));

  view_.tray = true;
  Locked();
  lock_.MainWindowRestored();
  EXPECT_TRUE(view_.steps.empty());
  EXPECT_TRUE(lock_.Locked());
}

}  // namespace
