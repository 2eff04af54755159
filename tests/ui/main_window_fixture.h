// The fixture of the operator tests: the manager with its window on the test program's X display
// (support/x_display.h) against the simulated bank host (manager_e2e::ManagerHost), opened for
// each test in the test's language (the parameter), with the window's commands driven through
// its controls, the log-in command with credentials handed to the login dialog, and the check of
// a form: its screenshot saved and its layout checked (support/layout_check.h).
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "framework/system/t_sys_property.h"
#include "manager/app/manager_monitors.h"
#include "manager/app/window_road.h"
#include "manager/core/binding/crypt_sub.h"
#include "manager/core/lock/lock_password_file.h"
#include "manager/core/mainform/login_credentials.h"
#include "manager/core/options/manager_options.h"
#include "manager/core/options/message_text.h"
#include "manager/core/sessions/session_messages.h"
#include "manager/forms/lock/lock_forms.h"
#include "manager/monitoring/stats/run_status.h"
#include "manager_host_fixture.h"
#include "qvplatform/text_convert.h"
#include "support/layout_check.h"
#include "support/loop_bound.h"
#include "support/ui_driver.h"
#include "support/x_display.h"
#include "vcl/application.h"

namespace ui_test {

using namespace std::chrono_literals;

// A message's text as the widgets show it (UTF-8).
inline std::string Shown(const std::string& id, bool bare) {
  return platform::ConvertText(MessageText(id, bare), platform::kCodePageAcp,
                               platform::kCodePageUtf8);
}

inline std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// The name of a test of an installation's language: "Chinese", "Traditional" or "English".
inline std::string LanguageTestName(const ::testing::TestParamInfo<std::string>& info) {
  return info.param == "English"               ? "English"
         : info.param == "Traditional Chinese" ? "Traditional"
                                               : "Chinese";
}

class MainWindowFixture : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    if (ui_test::Display() == nullptr) GTEST_SKIP() << "no X display could start";
    manager_e2e::ManagerHostOptions options;
    options.window = true;
    options.language = GetParam();
    options.pump = [] { QApplication::processEvents(QEventLoop::AllEvents, 20); };
    Configure(options);
    host_ = std::make_unique<manager_e2e::ManagerHost>(options);
    ASSERT_TRUE(host_->failure().empty()) << host_->failure();
    SetOption("ServiceType", "HTTP");
    BeforeOpening();
    monitors_ = std::make_unique<ManagerMonitors>(host_->form(), true);
    form_ = OpenMainWindow(host_->assembly(), *monitors_);
    ASSERT_NE(form_, nullptr);
    ASSERT_TRUE(ui_test::PumpUntil([this] { return Window().isVisible(); }, 10s));
  }

  void TearDown() override {
    if (ui_test::Display() == nullptr) return;
    // A box or dialog the test left open is named and closed, and so is one the teardown brings.
    const std::unique_ptr<ui_test::LoopBound> end = ui_test::EndOfTest();
    if (form_ != nullptr) {
      vcl::TCloseAction action = vcl::TCloseAction::caFree;
      form_->FormClose(form_, action);
      vcl::Application().SetMainForm(nullptr);
      vcl::Free(form_);
    }
    monitors_.reset();
    host_.reset();
  }

  // The manager's options before it starts (a test's system code page).
  virtual void Configure(manager_e2e::ManagerHostOptions&) {}
  virtual void BeforeOpening() {}

  void SetOption(const std::string& name, const std::string& value) {
    host_->installation().SetValue(platform::kHKeyLocalMachine, manager_e2e::kOptionsKey, name,
                                   value);
  }

  QWidget& Window() { return *form_->Widget(); }
  // The screenshots' suffix of the language: "en", "zh", "zh_tw".
  std::string Language() const {
    return GetParam() == "English" ? "en" : GetParam() == "Traditional Chinese" ? "zh_tw" : "zh";
  }

  // Saves the window and checks its layout (in the main window, the run status chart's legend
  // box too).
  void Check(QWidget& window, const std::string& name) {
    EXPECT_TRUE(ui_test::SaveScreenshot(window, name + "_" + Language())) << name;
    ui_test::LayoutRules rules;
    if (&window == &Window() && form_->lineChart->Visible()) {
      const RunStatus::Box legend = RunStatus::LegendBox(form_->lineChart->Width());
      rules.picture_frames.push_back(
          {"lineChart", legend.left, legend.top, legend.right, legend.bottom});
    }
    const std::vector<std::string> problems = ui_test::LayoutProblems(window, rules);
    EXPECT_TRUE(problems.empty()) << name << " in " << GetParam() << ":\n" << Joined(problems);
  }

  // A menu shortcut reaches the active window only.
  void PressShortcut(Qt::Key key) {
    ASSERT_TRUE(ui_test::Activate(Window())) << "the main window did not become active";
    QTest::keyClick(&Window(), key, Qt::ControlModifier);
  }

  // Clicks the control and serves the events its click queued (the handler, what it changed).
  void Click(vcl::TControl* control) {
    QTest::mouseClick(control->Widget(), Qt::LeftButton);
    QApplication::processEvents();
    QApplication::processEvents();
  }

  // Starts the request service with the window's button and answers its box.
  void StartService() {
    ui_test::AnswerNextBox("OK");
    Click(form_->ToolButtonStart);
    ASSERT_TRUE(host_->form().IsServiceRunning()) << host_->LogText();
  }

  // Waits for the window's configuration command to end (one runs at a time).
  void AwaitCommandEnd() {
    EXPECT_TRUE(ui_test::PumpUntil([this] { return !host_->form().Config().Running(); }));
  }

  // Chooses the window's menu item (or pop-up menu item) of that name.
  void ChooseMenuItem(const char* name) {
    auto* item = dynamic_cast<vcl::TMenuItem*>(form_->FindComponent(name));
    ASSERT_NE(item, nullptr) << name;
    ASSERT_TRUE(item->Enabled()) << name;
    item->Click();
  }

  // A component the window owns (a form it has opened, or one that form opened), by name and
  // class; null when none.
  template <class C>
  C* Owned(const char* name) {
    return dynamic_cast<C*>(Find(*form_, name));
  }
  static vcl::TComponent* Find(vcl::TComponent& owner, const char* name) {
    if (vcl::TComponent* found = owner.FindComponent(name)) return found;
    for (int i = 0; i < owner.ComponentCount(); ++i) {
      if (auto* form = dynamic_cast<vcl::TForm*>(owner.Components(i))) {
        if (vcl::TComponent* found = Find(*form, name)) return found;
      }
    }
    return nullptr;
  }

  // Logs the user in through the window's login command with the login dialog scripted.
  bool LogIn(const hostsim::TestUser& user) {
    HandLoginCredentials({user.loginName, user.typedPassword});
    Click(form_->ToolButtonLogin);
    return ui_test::PumpUntil([&] { return host_->form().Sessions().Contains(user.loginName); });
  }

  // The manager's system log, one line each, oldest first.
  std::vector<std::string> SysLog() {
    std::vector<std::string> lines;
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(host_->installation().install())) {
      if (entry.path().filename() != "SysLog.txt") continue;
      std::ifstream in(entry.path());
      for (std::string line; std::getline(in, line);) lines.push_back(line);
    }
    return lines;
  }

  bool Locked() { return form_->Locked(); }

  // Unlocks with the password through the lock screen the next modal brings.
  // `blank` (when given) takes the height of the form's client area left empty between its
  // buttons and its status bar.
  void AnswerLockScreen(const std::string& password, const std::string& screenshot = "",
                        int* blank = nullptr) {
    ui_test::WhenModal([this, password, screenshot, blank](QWidget& modal) {
      if (modal.objectName() != "LockFrm" || form_->LockForm() == nullptr) return false;
      if (!screenshot.empty()) Check(modal, screenshot);
      if (blank != nullptr) {
        const QWidget* ok = form_->LockForm()->btnOk->Widget();
        const QWidget* bar = form_->LockForm()->StatusBar->Widget();
        *blank = bar->geometry().top() - ok->geometry().bottom();
      }
      form_->LockForm()->edPwd->SetValue(std::u16string(password.begin(), password.end()));
      Click(form_->LockForm()->btnOk);
      return true;
    });
  }

  void SetLockPassword(const std::string& password) {
    ASSERT_NE(host_->assembly().CryptSub(), nullptr);
    ASSERT_TRUE(
        manager::LockPasswordFile::ForManager(*host_->assembly().CryptSub()).Write(password));
    SetOption("LockPwdSet", "TRUE");
  }

  std::unique_ptr<manager_e2e::ManagerHost> host_;
  std::unique_ptr<ManagerMonitors> monitors_;
  manager::TMainFrm* form_ = nullptr;
};

}  // namespace ui_test
