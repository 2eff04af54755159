// The logic of the main form's two small dialogs, over their forms' views (forms/form_view.h):
// - the about form: FormShow puts the Application key's Version into VersionLb (empty when
//   absent); a click on HomePageLb opens its address with the desktop's opener, unreported;
// - the auto-lock countdown: FormCreate starts ten seconds; each tick of timerLock shows the
//   seconds left before it in lbLockTip (SDKM076 with 10, 9 ... 1) and the tick that shows 1 stops
//   the timer and closes the form with OK, ten seconds after it opened. Cancel closes it with
//   Cancel, the timer stopping with the form.
//
// Threads: the main thread.
#pragma once

#include <functional>
#include <string>

#include "forms/form_view.h"

namespace manager {

// The value Version of the installation's Application key; empty when absent or unreadable.
std::string InstalledVersion();

class AboutFormCore {
 public:
  using VersionReader = std::function<std::string()>;
  explicit AboutFormCore(forms::FormView& view, VersionReader version = InstalledVersion)
      : view_(view), version_(std::move(version)) {}
  void FormShow();
  void HomePageLbClick();

 private:
  forms::FormView& view_;
  VersionReader version_;
};

class AutoLockTipCore {
 public:
  explicit AutoLockTipCore(forms::FormView& view) : view_(view) {}
  void FormCreate();
  void timerLockTimer();
  int SecondsLeft() const { return seconds_left_; }

  static constexpr int kCountdownSeconds = 10;

 private:
  forms::FormView& view_;
  int seconds_left_ = 0;
};

}  // namespace manager
