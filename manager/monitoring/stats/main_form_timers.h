// The handlers of the main form's four timers, without widgets: the form binds its timers to
// them (the run clock every second, run information every 5 s, run status every 10 minutes, the
// auto lock every AutoLockTime minutes) and shows what they hand to its view.
//
// Run clock (TimerStart): counts run seconds S from 0; status panel 3 shows
// [days " " SDKM098] " " hh ":" mm ":" ss; with ONOROFF (section QVSDKUSERLOG of the system
// parameters) exactly "ON" and S a multiple of INTERVAL minutes it triggers the statistics
// upload, and every 120 s, whatever ONOROFF says, the check for requests running too long; both
// hand over the trace text of the first logged-in session. Both values are read on every tick.
// An INTERVAL that is not a positive number of minutes triggers no upload.
//
// Auto lock (TimerAutoLock): the countdown form, then the lock and the timer off; a tick while the
// form is locked does nothing. A handler that fails is skipped for that tick; the first failure
// of each handler is logged (log_error), the ones after it are not, since the timers repeat.
//
// Threads: the main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "manager/monitoring/stats/session_figures.h"

class QVSdkMainMap;
class QVSdkUserLog;
class RunInfo;
class RunStatus;

// What the timers show and ask of the main form.
class MainFormTimerView {
 public:
  virtual ~MainFormTimerView() = default;
  virtual void SetStatusPanel(int panel, const std::string& text) = 0;
  virtual void ClearRunInfo() = 0;
  virtual void AddRunInfo(const std::string& text) = 0;
  // The caption (login name) of the selected row of the session list; nullopt when none is.
  virtual std::optional<std::string> SelectedLogin() = 0;
  // Shows the auto-lock countdown modally; true when it ran out, false when it was cancelled.
  virtual bool ShowAutoLockTip() = 0;
  // The lock command of the main form.
  virtual void Lock() = 0;
  virtual void SetAutoLockTimerEnabled(bool enabled) = 0;
  // Whether the form is locked now.
  virtual bool IsLocked() const { return false; }
};

// What the timers read and drive besides the view.
struct MainFormTimerSources {
  // A value of the system parameter table SYS:PROP:SYSPARAM ("" when absent; may raise).
  std::function<std::string(const std::string& section, const std::string& name)> sys_param;
  // The trace text of the first logged-in session ("" without sessions).
  std::function<std::string()> trace_text;
  // The figures of the named user's session; null when the user has none.
  std::function<std::unique_ptr<SessionFigures>(const std::string& login)> find_session;
  std::function<std::string(const std::string& id)> label;
  std::function<int32_t()> request_count;
  std::function<int32_t()> failed_request_count;
  std::function<void(const std::string& trace)> trigger_upload;
  std::function<void(const std::string& trace)> trigger_timeout_check;
  // Writes a handler's failure to the system log; empty: not logged.
  std::function<void(const std::string& text)> log_error;
};

// The program's sources: the store's parameter table, the sessions of the map, the message
// catalogue, the request processor's counters and the statistics thread.
MainFormTimerSources SystemTimerSources(QVSdkMainMap& sessions, QVSdkUserLog& user_log);

// Panel 3's text of the run clock after run_seconds; day_text is SDKM098's text.
std::string RunClockText(int64_t run_seconds, const std::string& day_text);

class MainFormTimers {
 public:
  MainFormTimers(MainFormTimerView& view, MainFormTimerSources sources, RunInfo& run_info,
                 RunStatus& run_status);

  void TimerStart();
  void TimerRunInfo();
  void TimerRunStatus();
  void TimerAutoLock();

  int64_t RunSeconds() const { return run_seconds_; }

 private:
  enum Handler { kStart, kRunInfo, kRunStatus, kAutoLock, kHandlers };
  void Guarded(Handler handler, const char* name, const std::function<void()>& tick);
  void Start();
  void RunInformation();

  MainFormTimerView& view_;
  MainFormTimerSources sources_;
  RunInfo& run_info_;
  RunStatus& run_status_;
  int64_t run_seconds_ = 0;
  bool reported_[kHandlers] = {};
};
