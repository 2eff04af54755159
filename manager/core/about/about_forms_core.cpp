/*
 * Drives the about form and the auto-lock countdown through their form views, addressing controls
 * by name. The countdown needs FormCreate before its first tick, because the count starts at zero
 * and a tick at zero does nothing.
 */
#include "manager/core/about/about_forms_core.h"

#include <string>

#include "framework/types/qv_property.h"
#include "manager/core/options/message_text.h"
#include "manager/core/utilities/manager_utilities.h"

namespace manager {

std::string InstalledVersion() {
  try {
    QVProperty application;
    ReadAppRegistry("Application", application);
    return application.GetValue("Version");
  } catch (...) {
    // Without the system information there is no application key to read.
    return std::string();
  }
}

void AboutFormCore::FormShow() { view_.SetText("VersionLb", version_()); }

void AboutFormCore::HomePageLbClick() { ShellOpen(view_.Text("HomePageLb")); }

void AutoLockTipCore::FormCreate() {
  seconds_left_ = kCountdownSeconds;
  view_.SetEnabled("timerLock", true);
}

void AutoLockTipCore::timerLockTimer() {
  if (seconds_left_ <= 0) return;
  // The label gets the count before the decrement: the first tick shows 10 and leaves 9, the tenth
  // shows 1 and leaves 0, which ends the countdown below.
  const int shown = seconds_left_--;
  view_.SetText("lbLockTip", MessageText("SDKM076  ;" + std::to_string(shown), true));
  if (seconds_left_ == 0) {
    view_.SetEnabled("timerLock", false);
    view_.SetModalResult(forms::kModalOk);
  }
}

}  // namespace manager
