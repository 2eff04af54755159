/*
 * Turns timer ticks into status text, chart samples, background triggers and the lock, reaching
 * the form through a view and the rest of the program through a set of callable sources. Each
 * public tick runs its work inside one guard, so a failure ends that tick and not the timer. The
 * seconds counted by the clock tick also decide when uploads and time-out checks are due; the work
 * behind those is only triggered here and runs elsewhere.
 */
#include "manager/monitoring/stats/main_form_timers.h"

#include "framework/bindings/gdm.h"
#include "framework/common/common_helpers.h"
#include "framework/types/str_util.h"
#include "framework/types/t_exception.h"
#include "manager/core/logs/manager_logs.h"
#include "manager/core/processing/process_request.h"
#include "manager/core/sessions/qvsdk_main.h"
#include "manager/core/sessions/qvsdk_main_map.h"
#include "manager/monitoring/stats/qvsdk_user_log.h"
#include "manager/monitoring/stats/run_info.h"
#include "manager/monitoring/stats/run_status.h"

namespace {

constexpr int kRunClockPanel = 3;
constexpr int64_t kTimeoutCheckSeconds = 120;

std::string TwoDigits(int64_t value) {
  return StrUtil::FillChar(std::to_string(value), 2, '0', false);
}

// The figures of a live session, keeping it alive while they are read.
class HeldSessionFigures : public QVSdkMainFigures {
 public:
  // The base is initialised before the member, so the session is dereferenced before the pointer
  // is moved away.
  explicit HeldSessionFigures(std::shared_ptr<QVSdkMain> session)
      : QVSdkMainFigures(*session), session_(std::move(session)) {}

 private:
  std::shared_ptr<QVSdkMain> session_;
};

}  // namespace

// The functions capture sessions and user_log by reference, so both must outlive the returned
// sources and the timers that hold them.
MainFormTimerSources SystemTimerSources(QVSdkMainMap& sessions, QVSdkUserLog& user_log) {
  MainFormTimerSources sources;
  sources.sys_param = [](const std::string& section, const std::string& name) {
    return GDM::GetIniProperty("SYS:PROP:SYSPARAM", section, name);
  };
  sources.trace_text = [&sessions] { return sessions.GetTraceLog(); };
  sources.find_session = [&sessions](const std::string& login) -> std::unique_ptr<SessionFigures> {
    std::shared_ptr<QVSdkMain> session = sessions.Find(login);
    if (!session) return nullptr;
    return std::make_unique<HeldSessionFigures>(std::move(session));
  };
  sources.label = [](const std::string& id) { return LocalizeMessage(id, true); };
  sources.request_count = [] { return manager::GetRequestCount(); };
  sources.failed_request_count = [] { return manager::GetFailedRequestCount(); };
  sources.trigger_upload = [&user_log](const std::string& trace) { user_log.TriggerUpload(trace); };
  sources.trigger_timeout_check = [&user_log](const std::string& trace) {
    user_log.TriggerTimeoutCheck(trace);
  };
  sources.log_error = [](const std::string& text) { manager::WriteSysLog(text, 1); };
  return sources;
}

// For example, 93784 seconds are 1 day, 2 hours, 3 minutes and 4 seconds and give "1 ", the day
// text and " 02:03:04". Below one day the text begins with the blank.
std::string RunClockText(int64_t run_seconds, const std::string& day_text) {
  const int64_t days = run_seconds / 86400;
  std::string text = days > 0 ? std::to_string(days) + " " + day_text : "";
  text += " " + TwoDigits((run_seconds / 3600) % 24) + ":" + TwoDigits((run_seconds / 60) % 60) +
          ":" + TwoDigits(run_seconds % 60);
  return text;
}

MainFormTimers::MainFormTimers(MainFormTimerView& view, MainFormTimerSources sources,
                               RunInfo& run_info, RunStatus& run_status)
    : view_(view), sources_(std::move(sources)), run_info_(run_info), run_status_(run_status) {}

// The mark in reported_ is set before log_error is called and is not cleared by a later good tick,
// so a handler that fails on and off is still logged once.
void MainFormTimers::Guarded(Handler handler, const char* name, const std::function<void()>& tick) {
  std::string failure;
  try {
    tick();
    return;
  } catch (const TException& e) {
    failure = e.GetMessage();
  } catch (const std::exception& e) {
    failure = e.what();
  } catch (...) {
    failure = "unknown error";
  }
  if (reported_[handler]) return;
  reported_[handler] = true;
  if (sources_.log_error) sources_.log_error(std::string(name) + ": " + failure);
}

void MainFormTimers::TimerStart() {
  // Counted outside the guard, so the clock keeps time even when the rest of the tick fails.
  ++run_seconds_;
  Guarded(kStart, "timerStartTimer", [this] { Start(); });
}

void MainFormTimers::Start() {
  const std::string day_text = run_seconds_ >= 86400 ? sources_.label("SDKM098") : "";
  view_.SetStatusPanel(kRunClockPanel, RunClockText(run_seconds_, day_text));

  std::string on_or_off;
  int64_t interval = 0;
  try {
    on_or_off = sources_.sys_param("QVSDKUSERLOG", "ONOROFF");
    interval = StrUtil::ToInt(sources_.sys_param("QVSDKUSERLOG", "INTERVAL"));
  } catch (const TException&) {
    // A store that cannot be read switches the upload off for this tick.
    on_or_off.clear();
  }
  // The test for a positive interval must come before the remainder, which would otherwise divide
  // by zero. An INTERVAL of 5 is due every 300 seconds.
  const bool upload = on_or_off == "ON" && interval > 0 && run_seconds_ % (interval * 60) == 0;
  const bool timeout_check = run_seconds_ % kTimeoutCheckSeconds == 0;
  if (!upload && !timeout_check) return;
  // Fetched only when something is due, and once for both triggers: with an INTERVAL of 5, second
  // 600 hands the same text to each.
  const std::string trace = sources_.trace_text();
  if (upload) sources_.trigger_upload(trace);
  if (timeout_check) sources_.trigger_timeout_check(trace);
}

void MainFormTimers::TimerRunInfo() {
  Guarded(kRunInfo, "timerRunInfoTimer", [this] { RunInformation(); });
}

void MainFormTimers::RunInformation() {
  view_.ClearRunInfo();
  // The summary is added before the session is looked up, so it shows even when no row is selected
  // or the look-up fails.
  view_.AddRunInfo(run_info_.GetSummaryText());
  const std::optional<std::string> login = view_.SelectedLogin();
  if (!login) return;
  const std::unique_ptr<SessionFigures> session = sources_.find_session(*login);
  // Built before the login line is added, so a failure here does not leave a login without its
  // figures. The pointer is null when the user has no session.
  const std::string text = run_info_.GetSessionText(session.get());
  view_.AddRunInfo(*login);
  view_.AddRunInfo(text);
}

void MainFormTimers::TimerRunStatus() {
  Guarded(kRunStatus, "timerRunStatusTimer", [this] {
    // The total includes the failures, so 100 requests with 3 failed make a sample of 97 and 3.
    const int32_t failed = sources_.failed_request_count();
    run_status_.AddSample(sources_.request_count() - failed, failed);
  });
}

void MainFormTimers::TimerAutoLock() {
  Guarded(kAutoLock, "timerAutoLockTimer", [this] {
    if (view_.IsLocked() || !view_.ShowAutoLockTip()) return;
    // The timer is switched off only after the lock has succeeded; a cancelled countdown or a
    // failing lock leaves it running for another try.
    view_.Lock();
    view_.SetAutoLockTimerEnabled(false);
  });
}
