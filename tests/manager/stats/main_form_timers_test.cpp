/*
 * The timer handlers are called by hand, so no real time passes: one TimerStart call stands for
 * one second, and the other handlers are called directly. The timers act on a view that records
 * what it is told and on callbacks in sources_ that read the fixture's fields, so a test changes a
 * field and ticks on to see the effect. The trigger callbacks note the run second at which they
 * fire, which lets a schedule be compared as a list of numbers.
 */
#include "manager/monitoring/stats/main_form_timers.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "framework/types/t_exception.h"
#include "manager/monitoring/stats/run_info.h"
#include "manager/monitoring/stats/run_status.h"
#include "raster_canvas.h"

namespace {

// calls keeps the order of the tip, the lock and the timer switch, while panels holds just the
// last text of each panel. run_info is emptied by ClearRunInfo, so it shows the latest refresh and
// not a history.
class RecordingView : public MainFormTimerView {
 public:
  std::map<int, std::string> panels;
  std::vector<std::string> run_info;
  std::optional<std::string> selected;
  // The answer of ShowAutoLockTip: true means the countdown ended without being stopped.
  bool countdown_runs_out = true;
  bool locked = false;
  std::vector<std::string> calls;

  bool IsLocked() const override { return locked; }
  void SetStatusPanel(int panel, const std::string& text) override { panels[panel] = text; }
  void ClearRunInfo() override { run_info.clear(); }
  void AddRunInfo(const std::string& text) override { run_info.push_back(text); }
  std::optional<std::string> SelectedLogin() override { return selected; }
  bool ShowAutoLockTip() override {
    calls.push_back("tip");
    return countdown_runs_out;
  }
  void Lock() override { calls.push_back("lock"); }
  void SetAutoLockTimerEnabled(bool enabled) override {
    calls.push_back(enabled ? "enable" : "disable");
  }
};

class OneSession : public SessionFigures {
 public:
  int32_t RequestCount() const override { return 4; }
  int32_t FailureCount() const override { return 1; }
  double RequestBytes() const override { return 0; }
  std::string CurrentFunction() const override { return ""; }
  std::string StatusText() const override { return "idle"; }
  int32_t QueueCount() const override { return 0; }
  std::vector<QueuedRequestInfo> QueueSnapshot() const override { return {}; }
};

// Label returns the id itself, so the expected texts contain ids such as SDKM181 in place of real
// wording.
class LabelServices : public RunInfoServices {
 public:
  int32_t requests = 0;
  int32_t failed = 0;
  int32_t RequestCount() override { return requests; }
  int32_t FailedRequestCount() override { return failed; }
  std::string Label(const std::string& id) override { return id; }
  std::string FunctionDisplayName(const std::string&) override { return ""; }
  std::string InCurrentCharset(const std::string& text) override { return text; }
  int64_t Now() override { return 0; }
};

class MainFormTimersTest : public ::testing::Test {
 protected:
  MainFormTimersTest() {
    auto services = std::make_unique<LabelServices>();
    // run_info_ takes ownership on the next line, so this plain pointer is kept for changing the
    // counts later; it is valid as long as run_info_ lives.
    services_ = services.get();
    run_info_ = std::make_unique<RunInfo>(std::move(services));
    sources_.sys_param = [this](const std::string& section, const std::string& name) {
      if (store_fails_) throw TException("store error");
      // A name that is not in params_ yields an empty string, as does any other section, so a test
      // sets only the parameters it needs.
      return section == "QVSDKUSERLOG" ? params_[name] : std::string();
    };
    sources_.trace_text = [this] { return trace_; };
    sources_.find_session = [](const std::string& login) -> std::unique_ptr<SessionFigures> {
      // Only alice has a session; a null result stands for a selected row whose session no longer
      // exists.
      if (login != "alice") return nullptr;
      return std::make_unique<OneSession>();
    };
    sources_.label = [](const std::string& id) { return id; };
    sources_.request_count = [this] { return services_->requests; };
    sources_.failed_request_count = [this] { return services_->failed; };
    sources_.trigger_upload = [this](const std::string& trace) {
      // timers_ is read when the trigger fires, not when the callback is made, so it may be set up
      // before the first Restart and follows each new object.
      uploads_.push_back(timers_->RunSeconds());
      traces_.push_back(trace);
    };
    sources_.trigger_timeout_check = [this](const std::string&) {
      checks_.push_back(timers_->RunSeconds());
    };
    sources_.log_error = [this](const std::string& text) { errors_.push_back(text); };
    Restart();
  }

  // Timers that count run seconds from 0 again.
  void Restart() {
    // A test that replaces a callback in sources_ calls this afterwards. The view, run_info_ and
    // run_status_ are shared with the new timers and keep their state.
    timers_ = std::make_unique<MainFormTimers>(view_, sources_, *run_info_, run_status_);
  }

  void Tick(int times) {
    for (int i = 0; i < times; ++i) timers_->TimerStart();
  }

  RecordingView view_;
  LabelServices* services_;
  std::unique_ptr<RunInfo> run_info_;
  // Declared before run_status_, which is given its address.
  RasterCanvas canvas_{948, 130};
  RunStatus run_status_{&canvas_, [] { return std::tm{}; },
                        [](const std::string& id) { return id; }};
  std::map<std::string, std::string> params_;
  std::string trace_;
  bool store_fails_ = false;
  std::vector<int64_t> uploads_;
  std::vector<int64_t> checks_;
  std::vector<std::string> traces_;
  std::vector<std::string> errors_;
  MainFormTimerSources sources_;
  // Declared last and so destroyed first, while the view, run information and run status it was
  // given still exist.
  std::unique_ptr<MainFormTimers> timers_;
};

TEST(RunClockTextTest, HoursMinutesSecondsWithDaysInFront) {
  // 90061 is 86400 + 3600 + 60 + 1, hence one day and 01:01:01. Below one day the text still
  // begins with the blank that otherwise follows the day label.
  const std::pair<int64_t, const char*> cases[] = {
      {1, " 00:00:01"},        {125, " 00:02:05"},      {86399, " 23:59:59"},
      {86400, "1 D 00:00:00"}, {90061, "1 D 01:01:01"}, {864000, "10 D 00:00:00"}};
  for (const auto& [seconds, text] : cases) EXPECT_EQ(RunClockText(seconds, "D"), text);
}

TEST_F(MainFormTimersTest, TheRunClockShowsRunSecondsInPanel3) {
  Tick(125);
  EXPECT_EQ(view_.panels[3], " 00:02:05");
}

TEST_F(MainFormTimersTest, UploadsFollowOnOffAndIntervalAndTimeoutChecksEvery120Seconds) {
  struct Case {
    const char* on_or_off;
    const char* interval;
    std::vector<int64_t> uploads;
  };
  // The interval is in minutes: 30 gives 30 * 60 = 1800, so 3600 ticks upload at 1800 and 3600.
  // 0x1E is the same 30 in hexadecimal. A lower-case or empty switch, and a zero, negative or
  // non-numeric interval, give no upload.
  const Case cases[] = {
      {"ON", "30", {1800, 3600}},
      {"ON", "0x1E", {1800, 3600}},
      {"on", "30", {}},
      {"ON", "0", {}},
      {"ON", "x", {}},
      {"ON", "-5", {}},
      {"", "30", {}},
  };
  for (const Case& c : cases) {
    params_ = {{"ONOROFF", c.on_or_off}, {"INTERVAL", c.interval}};
    uploads_.clear();
    checks_.clear();
    Restart();
    Tick(3600);
    EXPECT_EQ(uploads_, c.uploads) << c.on_or_off << " " << c.interval;
    // 3600 / 120 = 30 checks, the same in each case, because they do not depend on the upload
    // parameters.
    EXPECT_EQ(checks_.size(), 30u);
    EXPECT_EQ(checks_.front(), 120);
  }
}

TEST_F(MainFormTimersTest, TriggersCarryTheTraceTextAndFireWithoutSessions) {
  // Two minutes are 120 seconds, so here the upload and the timeout check fall due on the same
  // tick.
  params_ = {{"ONOROFF", "ON"}, {"INTERVAL", "2"}};
  Tick(120);
  trace_ = "A=B,1 ;";
  Tick(120);
  // The first upload at second 120 came before trace_ was set, so its text is empty.
  EXPECT_EQ(traces_, (std::vector<std::string>{"", "A=B,1 ;"}));
  store_fails_ = true;  // the parameters cannot be read: no upload, the check goes on
  Tick(120);
  // The tick at second 360 would have been the third upload; the check that falls due with it is
  // still made.
  EXPECT_EQ(uploads_.size(), 2u);
  EXPECT_EQ(checks_.size(), 3u);
}

TEST_F(MainFormTimersTest, RunInformationShowsTheSummaryAndTheSelectedUsersSession) {
  services_->requests = 9;
  timers_->TimerRunInfo();
  // With no login selected, the summary is the only entry.
  EXPECT_EQ(view_.run_info, std::vector<std::string>{"SDKM181:9\rSDKM182:0\n\r"});

  view_.selected = "alice";
  timers_->TimerRunInfo();
  ASSERT_EQ(view_.run_info.size(), 3u);
  EXPECT_EQ(view_.run_info[1], "alice");
  // The 26 characters are 15 dashes, a return, the nine of "SDKM183:4" and another return; the 4
  // is OneSession's request count.
  EXPECT_EQ(view_.run_info[2].substr(0, 26), "---------------\rSDKM183:4\r");

  view_.selected = "gone";  // a row without a session shows the last session text
  timers_->TimerRunInfo();
  EXPECT_EQ(view_.run_info[2].substr(0, 26), "---------------\rSDKM183:4\r");
}

TEST_F(MainFormTimersTest, RunStatusSamplesSuccessesAndFailures) {
  services_->requests = 40;
  services_->failed = 5;
  timers_->TimerRunStatus();
  EXPECT_EQ(run_status_.ScaleMaximum(), 35);  // 35 successes rescale the chart
}

TEST_F(MainFormTimersTest, AutoLockLocksAndStopsOnlyWhenTheCountdownRanOut) {
  timers_->TimerAutoLock();
  EXPECT_EQ(view_.calls, (std::vector<std::string>{"tip", "lock", "disable"}));
  view_.calls.clear();
  view_.countdown_runs_out = false;
  timers_->TimerAutoLock();
  // A stopped countdown leaves the form unlocked and the timer enabled, so a later tick can show
  // the tip again.
  EXPECT_EQ(view_.calls, std::vector<std::string>{"tip"});
}

// While the form is locked the auto-lock timer's tick shows no second countdown.
TEST_F(MainFormTimersTest, AutoLockDoesNothingWhileLocked) {
  view_.locked = true;
  timers_->TimerAutoLock();
  EXPECT_TRUE(view_.calls.empty());
}

// A handler that fails every second is skipped each time and logged once, not every second.
TEST_F(MainFormTimersTest, AFailingHandlerIsSkippedAndLoggedOnce) {
  sources_.trace_text = []() -> std::string { throw TException("trace unreadable"); };
  Restart();
  Tick(360);
  // 360 ticks are six minutes: the failing callback must hold up neither the second counter nor
  // the clock text.
  EXPECT_EQ(timers_->RunSeconds(), 360);
  EXPECT_EQ(view_.panels[3], " 00:06:00");
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_NE(errors_[0].find("trace unreadable"), std::string::npos);
}

}  // namespace
