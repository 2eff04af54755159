// The logic of the about form and the auto-lock countdown on forms kept in memory.
#include "manager/core/about/about_forms_core.h"

#include <gtest/gtest.h>

#include "forms/memory_form_view.h"

namespace {

using manager::AboutFormCore;
using manager::AutoLockTipCore;

TEST(AutoLockTipCoreTest, LeftAloneItCountsTenToOneAndClosesWithOk) {
  forms::MemoryFormView view;
  AutoLockTipCore tip(view);
  tip.FormCreate();
  EXPECT_TRUE(view.Enabled("timerLock"));
  EXPECT_EQ(view.Text("lbLockTip"), "") << "empty for the first second";
  std::vector<std::string> shown;
  for (int tick = 0; tick < 10; ++tick) {
    EXPECT_TRUE(view.modal_results().empty()) << "closed early at tick " << tick;
    tip.timerLockTimer();
    shown.push_back(view.Text("lbLockTip"));
  }
  EXPECT_EQ(shown.front(), "SDKM076  ;10");
  EXPECT_EQ(shown.back(), "SDKM076  ;1");
  EXPECT_EQ(view.modal_results(), std::vector<int>{forms::kModalOk});
  EXPECT_FALSE(view.Enabled("timerLock"));
  tip.timerLockTimer();  // a tick after the end changes nothing
  EXPECT_EQ(view.modal_results().size(), 1u);
}

TEST(AutoLockTipCoreTest, CancelledAfterThreeSecondsItStopsWithoutOk) {
  forms::MemoryFormView view;
  AutoLockTipCore tip(view);
  tip.FormCreate();
  for (int tick = 0; tick < 3; ++tick) tip.timerLockTimer();
  EXPECT_EQ(tip.SecondsLeft(), 7);
  EXPECT_TRUE(view.modal_results().empty());
}

TEST(AboutFormCoreTest, ShowsTheInstalledVersionOrNothing) {
  for (const char* version : {"4.1.0.2", ""}) {
    forms::MemoryFormView view;
    view.SetText("VersionLb", "old");
    AboutFormCore(view, [version] { return std::string(version); }).FormShow();
    EXPECT_EQ(view.Text("VersionLb"), version);
  }
  // Without the system's information (no installation read) the version is empty, not an error.
  EXPECT_EQ(manager::InstalledVersion(), "");
}

}  // namespace
