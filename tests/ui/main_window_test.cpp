// The manager with its window on a real X display (Xvfb with a window manager), against the
// simulated bank host: the program's window road (manager/app/window_road.h) over the built
// modules, driven with QTest and the component layer, in Chinese and in English. Each form it
// opens is saved as a screenshot and passes the layout check. The manager is one per process
// (its modules are the process's), and ctest runs each test in a process of its own.
#include <unistd.h>

#include <QPointer>
#include <QTimer>

#include "framework/system/shell_open.h"
#include "framework_log_text.h"
#include "main_window_fixture.h"
#include "manager/core/mainform/main_form_help.h"
#include "manager/core/processing/process_request.h"
#include "manager/forms/settings/settings_frm.h"
#include "platform/captured_standard_error.h"
#include "platform/scoped_environment.h"
#include "qvplatform/literal_text.h"

namespace {

using manager::TMainFrm;

using ui_test::Joined;
using ui_test::Shown;
using namespace std::chrono_literals;

class MainWindowTest : public ui_test::MainWindowFixture {};

TEST_P(MainWindowTest, ServesTwoUsersAndLogsBothOutBeforeItEnds) {
  MainFormCore& core = host_->form();
  EXPECT_EQ(core.PanelText(1), MessageText("SDKM090", true));
  EXPECT_EQ(core.PanelText(2), MessageText("SDKM043", true));
  const std::vector<std::string> start = SysLog();
  ASSERT_FALSE(start.empty());
  EXPECT_NE(start.front().find(MessageText("SDKM038", false)), std::string::npos) << start.front();
  EXPECT_TRUE(form_->QVGroupBox3->Visible()) << "RunInfo absent shows run information";
  EXPECT_TRUE(form_->pnlStatus->Visible()) << "RunStatus absent shows the chart";

  // The start button starts the service; the stop button and panel 1 follow.
  std::string started;
  ui_test::AnswerNextBox("OK", &started);
  Click(form_->ToolButtonStart);
  ASSERT_TRUE(core.IsServiceRunning()) << host_->LogText();
  EXPECT_FALSE(form_->ToolButtonStart->Enabled());
  EXPECT_TRUE(form_->ToolButtonStop->Enabled());
  // The service's type and port, as the options name them, in the window's language.
  const std::string port(manager::GetOption("ServicePort", false, ""));
  ASSERT_FALSE(port.empty());
  const bool english = GetParam() == "English";
  const std::string running =
      english ? "HTTP service on port " + port
              : "HTTP" + platform::Cp936(u8"服务已在端口") + port + platform::Cp936(u8"启动");
  EXPECT_EQ(core.PanelText(1), running);
  const std::string loginsOpen =
      english ? "; bank users can log in now" : platform::Cp936(u8",可以登录银行用户");
  EXPECT_EQ(started, platform::ConvertText(running + loginsOpen, platform::kCodePageAcp,
                                           platform::kCodePageUtf8));

  const hostsim::TestUser& first = hostsim::TestUsers().front();
  ASSERT_TRUE(LogIn(first)) << host_->LogText();
  ASSERT_EQ(form_->LoginInfoLv->Items().Count(), 1);
  EXPECT_EQ(form_->LoginInfoLv->Items()[0]->Caption(), first.loginName);
  EXPECT_EQ(form_->LoginInfoLv->Items()[0]->SubItems().Count(), 5);
  EXPECT_EQ(core.PanelText(2), MessageText("SDKM040  ;1", true));
  EXPECT_FALSE(form_->ToolButtonStop->Enabled());
  // The first login made the system parameter tables (F1's guide reads them).
  EXPECT_NE(g_SysProperty, nullptr);

  // An ERP request is answered while the window runs.
  std::string answer;
  std::thread client([&] {
    answer = manager_e2e::PostOverHttp(core.BoundPort(),
                                       manager_e2e::AccountListRequest(first.loginName));
  });
  ui_test::PumpUntil([&] { return !answer.empty(); });
  client.join();
  EXPECT_NE(answer.find("<RETCOD>0</RETCOD>"), std::string::npos) << answer;

  // The same name again: SDKM017, still one row, selected and ready to be logged out.
  form_->LoginInfoLv->Items()[0]->SetSelected(false);
  ASSERT_TRUE(ui_test::PumpUntil([&] { return !form_->ToolButtonLogout->Enabled(); }, 5s));
  std::string duplicate;
  ui_test::AnswerNextBox("OK", &duplicate);
  HandLoginCredentials({first.loginName, first.typedPassword});
  Click(form_->ToolButtonLogin);
  ASSERT_TRUE(ui_test::PumpUntil([&] { return !duplicate.empty(); }));
  EXPECT_EQ(duplicate.rfind("SDKM017", 0), 0u) << duplicate;
  EXPECT_EQ(form_->LoginInfoLv->Items().Count(), 1);
  EXPECT_TRUE(form_->LoginInfoLv->Items()[0]->Selected());
  EXPECT_TRUE(form_->ToolButtonLogout->Enabled());

  const hostsim::TestUser& second = hostsim::LoadTestUsers().front();
  ASSERT_TRUE(LogIn(second)) << host_->LogText();
  EXPECT_EQ(core.PanelText(2), MessageText("SDKM040  ;2", true));

  // A bank notice is drawn blue on yellow.
  platform::PostedMessage notice;
  notice.number = kSessionNotice;
  notice.text = "maintenance on Sunday";
  platform::PostToMainForm(std::move(notice));
  auto* log = qobject_cast<QTreeWidget*>(form_->listLog->Widget());
  ASSERT_NE(log, nullptr);
  ASSERT_TRUE(ui_test::PumpUntil([&] {
    return log->topLevelItemCount() > 0 && log->topLevelItem(0)->text(2) == "maintenance on Sunday";
  }));
  EXPECT_EQ(log->topLevelItem(0)->foreground(0).color(), QColor(0, 0, 255));
  EXPECT_EQ(log->topLevelItem(0)->background(0).color(), QColor(255, 255, 0));

  form_->timerRunInfo->DoTimer();
  EXPECT_GT(form_->listRunInfo->Lines().Count(), 0);
  Check(Window(), "main_form");

  // Closing asks, then logs both users out before its last line.
  std::string question;
  ui_test::AnswerNextBox("OK", &question);
  PressShortcut(Qt::Key_Q);
  ASSERT_TRUE(ui_test::PumpUntil([&] { return host_->form().Sessions().Size() == 0; }));
  EXPECT_EQ(question, Shown("SDKM026", false));
  const std::vector<std::string> lines = SysLog();
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines.back().find(MessageText("SDKM039", false)), std::string::npos) << Joined(lines);
  int logged_out = 0;
  for (const std::string& line : lines) {
    for (const auto* user : {&first, &second}) {
      if (line.find(MessageText("SDKM042  ;" + user->loginName, true)) != std::string::npos) {
        ++logged_out;
      }
    }
  }
  EXPECT_EQ(logged_out, 2) << Joined(lines);
}

TEST_P(MainWindowTest, LogoutAsksAndRemovesTheRow) {
  ui_test::AnswerNextBox("OK");
  Click(form_->ToolButtonStart);
  const hostsim::TestUser& user = hostsim::TestUsers().front();
  ASSERT_TRUE(LogIn(user)) << host_->LogText();
  std::string question;
  ui_test::AnswerNextBox("OK", &question);
  Click(form_->ToolButtonLogout);
  EXPECT_EQ(question, Shown("SDKM022  ;" + user.loginName, true));
  EXPECT_EQ(form_->LoginInfoLv->Items().Count(), 0);
  EXPECT_FALSE(host_->form().Sessions().Contains(user.loginName));
  EXPECT_EQ(host_->form().PanelText(2), MessageText("SDKM043", true));
  EXPECT_TRUE(form_->ToolButtonStop->Enabled());
}

TEST_P(MainWindowTest, LockHidesBehindTheTrayAndTheRightPasswordBringsItBack) {
  ASSERT_TRUE(ui_test::Display()->StartTray());
  if (!ui_test::PumpUntil([] { return vcl::TTrayIcon::SystemTrayAvailable(); }, 10s)) {
    GTEST_SKIP() << "the tray host did not come up";
  }
  SetLockPassword("secret");
  PressShortcut(Qt::Key_L);
  ASSERT_TRUE(Locked());
  EXPECT_TRUE(form_->LockedToTray());
  EXPECT_TRUE(ui_test::PumpUntil([&] { return !Window().isVisible(); }, 5s));
  EXPECT_TRUE(form_->TrayIcon->Visible());

  int blank = 0;
  AnswerLockScreen("secret", "lock_form", &blank);
  form_->TrayIcon->OnClick(form_->TrayIcon);
  EXPECT_FALSE(Locked());
  // The lock screen is as large as its field and buttons want, not mostly empty.
  EXPECT_LE(blank, 40);
  EXPECT_TRUE(ui_test::PumpUntil([&] { return Window().isVisible(); }, 5s));
  EXPECT_FALSE(form_->TrayIcon->Visible());

  // The auto-lock timer: its countdown runs out and locks.
  ui_test::WhenModal([this](QWidget& modal) {
    if (modal.objectName() != "AutoLockTipFrm") return false;
    auto* tip = modal.findChild<QLabel*>("lbLockTip");
    if (tip == nullptr || tip->text().isEmpty()) return false;
    Check(modal, "auto_lock_tip");
    return true;
  });
  form_->timerAutoLock->DoTimer();
  EXPECT_TRUE(Locked());
  EXPECT_TRUE(ui_test::PumpUntil([&] { return !Window().isVisible(); }, 5s));
  EXPECT_FALSE(form_->timerAutoLock->Enabled());
  AnswerLockScreen("secret");
  form_->TrayIcon->OnClick(form_->TrayIcon);
  EXPECT_FALSE(Locked());

  // Cancelled, the countdown locks nothing.
  ui_test::WhenModal([](QWidget& modal) {
    if (modal.objectName() != "AutoLockTipFrm") return false;
    auto* cancel = modal.findChild<QPushButton*>("QVButton2");
    if (cancel == nullptr) return false;
    cancel->click();
    return true;
  });
  form_->timerAutoLock->DoTimer();
  EXPECT_FALSE(Locked());
}

TEST_P(MainWindowTest, WithoutATrayLockMinimisesAndRestoringAsksForThePassword) {
  ui_test::Display()->StopTray();
  if (!ui_test::PumpUntil([] { return !vcl::TTrayIcon::SystemTrayAvailable(); }, 10s)) {
    GTEST_SKIP() << "a tray is still there";
  }
  SetLockPassword("secret");
  PressShortcut(Qt::Key_L);
  ASSERT_TRUE(Locked());
  EXPECT_FALSE(form_->LockedToTray());
  EXPECT_TRUE(ui_test::PumpUntil([&] { return Window().isMinimized(); }, 5s));
  AnswerLockScreen("secret");
  Window().showNormal();
  EXPECT_TRUE(ui_test::PumpUntil([&] { return !Locked(); }, 10s));
  EXPECT_TRUE(ui_test::PumpUntil([&] { return !Window().isMinimized(); }, 5s));
}

// Without a lock password the lock asks for a first one; cancelled, nothing is locked.
TEST_P(MainWindowTest, ACancelledFirstPasswordLocksNothing) {
  bool asked = false;
  ui_test::WhenModal([&asked](QWidget& modal) {
    if (modal.objectName() != "LockPwdNewFrm") return false;
    auto* cancel = modal.findChild<QPushButton*>("QVButton2");
    if (cancel == nullptr) return false;
    asked = true;
    cancel->click();
    return true;
  });
  PressShortcut(Qt::Key_L);
  EXPECT_TRUE(asked);
  EXPECT_FALSE(Locked());
  EXPECT_TRUE(Window().isVisible());
  EXPECT_FALSE(Window().isMinimized());
}

// The About box shows the version and closes with Escape, as with its OK button.
TEST_P(MainWindowTest, AboutShowsTheVersion) {
  std::string version;
  // Cleared when Escape left the box open: its OK button then closes it, seconds later.
  auto escapeClosed = std::make_shared<bool>(true);
  ui_test::WhenModal([&](QWidget& modal) {
    if (modal.objectName() != "AboutFrm") return false;
    if (auto* label = modal.findChild<QLabel*>("VersionLb")) version = label->text().toStdString();
    Check(modal, "about");
    // As the operator's key comes: to the box's control that has the focus.
    QTest::keyClick(modal.focusWidget() != nullptr ? modal.focusWidget() : &modal, Qt::Key_Escape);
    QTimer::singleShot(3000, [about = QPointer<QWidget>(&modal), escapeClosed] {
      if (about == nullptr || !about->isVisible()) return;
      *escapeClosed = false;
      if (auto* ok = about->findChild<QPushButton*>("OkBtn")) ok->click();
    });
    return true;
  });
  Click(form_->ToolButtonHelp);
  EXPECT_EQ(version, "4.0.0.0");
  EXPECT_TRUE(*escapeClosed);
}

// The lock password dialogs show their whole texts in every language: the first password's of the
// lock command, the change's of the settings' lock page.
class LockPasswordDialogsTest : public MainWindowTest {};

TEST_P(LockPasswordDialogsTest, TheirLabelsFitTheirDialogs) {
  std::vector<std::string> checked;
  const auto checkThenCancel = [this, &checked](QWidget& dialog, const std::string& name) {
    Check(dialog, name);
    checked.push_back(name);
    if (auto* cancel = dialog.findChild<QPushButton*>("QVButton2")) cancel->click();
  };
  ui_test::WhenModal([&](QWidget& modal) {
    if (modal.objectName() != "LockPwdNewFrm") return false;
    checkThenCancel(modal, "lock_password_new");
    return true;
  });
  PressShortcut(Qt::Key_L);
  EXPECT_FALSE(Locked());

  SetLockPassword("secret");
  ui_test::WhenModal([&](QWidget& modal) {
    auto* settings = Owned<manager::TSettingFrm>("SettingFrm");
    if (modal.objectName() != "SettingFrm" || settings == nullptr) return false;
    settings->pcSetting->SetActivePageIndex(3);
    ui_test::WhenModal([&](QWidget& change) {
      if (change.objectName() != "LockPwdChgFrm") return false;
      checkThenCancel(change, "lock_password_change");
      return true;
    });
    settings->btnChangePwd->Click();
    modal.close();
    return true;
  });
  ChooseMenuItem("menuSetting");
  EXPECT_EQ(checked, (std::vector<std::string>{"lock_password_new", "lock_password_change"}));
}

INSTANTIATE_TEST_SUITE_P(Languages, LockPasswordDialogsTest,
                         ::testing::Values("Simplified Chinese", "Traditional Chinese", "English"),
                         ui_test::LanguageTestName);

INSTANTIATE_TEST_SUITE_P(Languages, MainWindowTest,
                         ::testing::Values("Simplified Chinese", "English"), [](const auto& info) {
                           return info.param == "English" ? "English" : "Chinese";
                         });

// A request the bank leaves unanswered is counted when it comes and as failed a sample later,
// when the channel gives up: that sample had no success, and the run status chart draws it at
// zero, never below the zero line, through the frame or over the time labels.
using RunStatusChartTest = MainWindowTest;

TEST_P(RunStatusChartTest, ARequestThatFailsASampleAfterItCameStaysInsideThePlot) {
  ui_test::AnswerNextBox("OK");
  Click(form_->ToolButtonStart);
  MainFormCore& core = host_->form();
  ASSERT_TRUE(core.IsServiceRunning()) << host_->LogText();
  const hostsim::TestUser& user = hostsim::TestUsers().front();
  ASSERT_TRUE(LogIn(user)) << host_->LogText();
  // A sample every tenth of a second instead of every ten minutes.
  form_->timerRunStatus->SetInterval(100);
  const int failed = manager::GetFailedRequestCount();
  // Longer than the channel's time-out (2 s), short enough that the held answer ends with the test.
  host_->host().SetFaults({.delayMs = 6000});
  std::string answer;
  std::thread client([&] {
    answer = manager_e2e::PostOverHttp(core.BoundPort(),
                                       manager_e2e::AccountListRequest(user.loginName));
  });
  ASSERT_TRUE(ui_test::PumpUntil([&] { return !answer.empty(); }, 30s));
  client.join();
  host_->host().SetFaults({});
  EXPECT_EQ(answer.find("<RETCOD>0</RETCOD>"), std::string::npos) << answer;
  ASSERT_EQ(manager::GetFailedRequestCount(), failed + 1);
  const int samples = RunStatus::Instance().SampleIndex();
  ASSERT_TRUE(
      ui_test::PumpUntil([&] { return RunStatus::Instance().SampleIndex() > samples + 2; }, 10s));

  Check(Window(), "run_status_chart");
  const QImage chart = form_->lineChart->Widget()->grab().toImage();
  const int edge = chart.width() - RunStatus::kMargin - 6;  // the frame's right border
  const RunStatus::Box legend = RunStatus::LegendBox(chart.width());
  int plotted = 0;
  for (int x = 0; x < chart.width(); ++x) {
    for (int y = 0; y < chart.height(); ++y) {
      const ChartColor pixel = chart.pixel(x, y) & 0xFFFFFF;
      if (pixel != kSuccessColor && pixel != kFailureColor) continue;
      if (x >= legend.left && x < legend.right && y >= legend.top && y < legend.bottom) continue;
      ++plotted;
      EXPECT_TRUE(x >= RunStatus::kOriginX && x < edge && y <= RunStatus::kZeroLineY)
          << "a line at " << x << "," << y << " outside the plot";
    }
  }
  EXPECT_GT(plotted, 0);
}

INSTANTIATE_TEST_SUITE_P(Languages, RunStatusChartTest, ::testing::Values("English"),
                         [](const auto&) { return "English"; });

// 查看系统日志 on a desktop whose program for text files runs in a terminal: nothing is started
// in the operator's terminal, a box names the log and the framework's log says why; with a
// graphical program the log opens in it, and what that program writes stays out of the terminal.
using SystemLogOpenerTest = MainWindowTest;

TEST_P(SystemLogOpenerTest, TheLogOpensOnlyInAGraphicalProgramAndNothingReachesTheTerminal) {
  if (::access("/usr/bin/xdg-mime", X_OK) != 0 || ::access("/usr/bin/xdg-open", X_OK) != 0) {
    GTEST_SKIP() << "xdg-utils is not installed";
  }
  const std::string desktop = host_->installation().NewFolder("desktop");
  std::filesystem::create_directories(desktop + "config");
  std::filesystem::create_directories(desktop + "data/applications");
  const std::string marker = desktop + "opened";
  const std::string viewer = desktop + "viewer";
  // It writes to its standard error before it says what it was given.
  std::ofstream(viewer) << "#!/bin/sh\necho viewer started >&2\necho \"$1\" > " << marker
                        << ".new\nmv " << marker << ".new " << marker << "\n";
  std::filesystem::permissions(viewer, std::filesystem::perms::owner_all);
  ScopedEnvironment environment;
  environment.Set("XDG_CONFIG_HOME", desktop + "config");
  environment.Set("XDG_DATA_HOME", desktop + "data");
  environment.Set("XDG_DATA_DIRS", desktop + "none");
  environment.Set("XDG_CURRENT_DESKTOP", "");
  const auto defaultProgram = [&](const std::string& options) {
    std::ofstream(desktop + "config/mimeapps.list")
        << "[Default Applications]\ntext/plain=qvviewer.desktop\n";
    std::ofstream(desktop + "data/applications/qvviewer.desktop")
        << "[Desktop Entry]\nType=Application\nName=Viewer\nExec=" << viewer << " %f\n"
        << options;
  };
  const std::string log = manager::SystemLogPath();
  ASSERT_TRUE(std::filesystem::exists(log)) << log;

  defaultProgram("Terminal=true\n");
  std::string box;
  ui_test::AnswerNextBox("OK", &box);
  ChooseMenuItem("PMenuViewSysLog");
  EXPECT_EQ(box, Shown("SDKM282  ;" + log, true));
  EXPECT_FALSE(std::filesystem::exists(marker));
  EXPECT_NE(ui_test::FrameworkLogText().find("[ShellOpen]" + log + ": qvviewer.desktop"),
            std::string::npos)
      << ui_test::FrameworkLogText();

  defaultProgram("");
  // A box would be a failure: it is closed after a bound rather than waited on for ever.
  bool boxed = false;
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [&] {
    boxed = QApplication::activeModalWidget() != nullptr;
    ui_test::CloseEveryModalWindow();
  });
  guard.start(10000);
  CapturedStandardError terminal(desktop + "terminal");
  ChooseMenuItem("PMenuViewSysLog");
  guard.stop();
  EXPECT_FALSE(boxed);
  ASSERT_TRUE(ui_test::PumpUntil([&] { return std::filesystem::exists(marker); }, 10s));
  std::string opened;
  std::getline(std::ifstream(marker), opened);
  EXPECT_EQ(opened, log);
  // The program the opener started has written, but not into the operator's terminal.
  EXPECT_EQ(terminal.Text().find("viewer started"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Languages, SystemLogOpenerTest, ::testing::Values("English"),
                         [](const auto&) { return "English"; });

// The desktop's opener of a test: the built-in opener's start and watch of a program, the program
// a script that works until the test ends it with an exit code, as xdg-open does while it looks
// for a browser. It tells when the caller's part of an end has run.
class SlowOpener final : public ShellOpener {
 public:
  explicit SlowOpener(const std::string& folder)
      : script_(folder + "opener"), end_(folder + "end") {
    std::ofstream(script_) << "#!/bin/sh\nwhile [ ! -e " << end_ << " ]; do sleep 0.05; done\n"
                           << "code=$(cat " << end_ << ")\nrm " << end_ << "\n"
                           << "[ \"$code\" = 0 ] || echo \"no method available for $1\" >&2\n"
                           << "exit $code\n";
    std::filesystem::permissions(script_, std::filesystem::perms::owner_all);
    previous_ = InstallShellOpener(this);
  }
  ~SlowOpener() override { InstallShellOpener(previous_); }

  bool Open(const std::string& target) override {
    std::string said;
    return OpenWatching(target, said, {});
  }
  bool OpenWatching(const std::string& target, std::string& said,
                    platform::OpenerEnd ended) override {
    return platform::OpenWithProgram(script_, target, &said,
                                     [ended, told = told_](bool opened, const std::string& output) {
                                       if (ended) ended(opened, output);
                                       *told = true;
                                     });
  }
  // Ends the opener at work with the code.
  void End(int code) {
    std::ofstream(end_ + ".new") << code << "\n";
    std::filesystem::rename(end_ + ".new", end_);
  }
  bool Told() const { return *told_; }
  void Forget() { *told_ = false; }

 private:
  const std::string script_, end_;
  // Shared with the watching threads, which may end after the opener.
  std::shared_ptr<std::atomic<bool>> told_ = std::make_shared<std::atomic<bool>>(false);
  ShellOpener* previous_ = nullptr;
};

// Ctrl+H with a desktop that finds no browser only after two seconds: the window goes on
// meanwhile, and then the box names the address; the opener's success stays silent.
using LateOpenerFailureTest = MainWindowTest;

TEST_P(LateOpenerFailureTest, TheDeveloperGuidesBoxComesWhenTheOpenerFailsLate) {
  SlowOpener opener(host_->installation().NewFolder("desktop"));
  const std::string address = manager::DevelopGuideAddress();
  std::string box;
  ui_test::AnswerNextBox("OK", &box);
  PressShortcut(Qt::Key_H);
  EXPECT_TRUE(box.empty()) << "the opener is still at work: " << box;
  // The opener fails two seconds later; the window's own timer ends it, so the window served its
  // events meanwhile.
  QTimer::singleShot(2000, [&opener] { opener.End(4); });
  ASSERT_TRUE(ui_test::PumpUntil([&] { return !box.empty(); }, 30s));
  EXPECT_EQ(box, Shown("SDKM282  ;" + address, true));
  ASSERT_TRUE(ui_test::PumpUntil([&] { return opener.Told(); }, 10s));
  EXPECT_NE(ui_test::FrameworkLogText().find("[ShellOpen]" + address +
                                             ": no method available for " + address),
            std::string::npos)
      << ui_test::FrameworkLogText();

  opener.Forget();
  PressShortcut(Qt::Key_H);
  opener.End(0);
  ASSERT_TRUE(ui_test::PumpUntil([&] { return opener.Told(); }, 30s));
  QApplication::processEvents();
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "a success says nothing";
}

INSTANTIATE_TEST_SUITE_P(Languages, LateOpenerFailureTest, ::testing::Values("Simplified Chinese"),
                         [](const auto&) { return "Chinese"; });

// RunInfo and RunStatus "FALSE" hide their panels; the log list takes the room.
class HiddenPanelsTest : public MainWindowTest {
 protected:
  void BeforeOpening() override {
    SetOption("RunInfo", "FALSE");
    SetOption("RunStatus", "FALSE");
  }
};

TEST_P(HiddenPanelsTest, FalseHidesBothPanels) {
  EXPECT_FALSE(form_->QVGroupBox3->Visible());
  EXPECT_FALSE(form_->pnlStatus->Visible());
  EXPECT_EQ(form_->pnlLog->Height(), 513);
  EXPECT_FALSE(form_->timerRunInfo->Enabled());
  EXPECT_FALSE(form_->timerRunStatus->Enabled());
}

INSTANTIATE_TEST_SUITE_P(Languages, HiddenPanelsTest, ::testing::Values("English"),
                         [](const auto&) { return "English"; });

}  // namespace
