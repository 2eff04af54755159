// An operator's keys on every form: each focusable widget of the manager's window, of the forms it
// opens and of the base module's dialogs, in turn, is given the focus and pressed letters, the
// arrows, Tab, each shortcut of the form, Enter and Escape (support/key_sweep.h). Whatever a key
// opens is closed with its cancelling answer; the program must live through every key. The right
// after start state, a tool button with the focus, is the first one swept.
#include <QAbstractButton>
#include <QApplication>

#include "framework/system/shell_open.h"
#include "main_window_fixture.h"
#include "manager/forms/settings/settings_frm.h"
#include "support/key_sweep.h"
#include "support/operator_thread.h"

namespace {

using ui_test::OperatorThread;
using ui_test::SweptWindow;
using ui_test::SweepResult;
using namespace std::chrono_literals;

// The developer's guide (Ctrl+H) is recorded, not opened on the machine's desktop.
struct RecordingOpener final : ShellOpener {
  bool Open(const std::string& address) override {
    opened.push_back(address);
    return true;
  }
  std::vector<std::string> opened;
};

std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += "  " + line + "\n";
  return text;
}

std::string Names(const std::vector<std::string>& names) {
  const std::set<std::string> once(names.begin(), names.end());
  std::string text;
  for (const std::string& name : once) text += (text.empty() ? "" : ", ") + name;
  return text;
}

class KeySweepTest : public ui_test::MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    previous_opener_ = InstallShellOpener(&opener_);
  }
  void TearDown() override {
    InstallShellOpener(previous_opener_);
    MainWindowFixture::TearDown();
  }

  // The window still shows: no key ended the program.
  bool Lives() { return form_ != nullptr && Window().isVisible(); }

  // A command of the window as its menu item runs it (disabled ones too: the key sweep opens
  // every form it can).
  std::function<void()> Command(const char* item) {
    return [this, item] {
      if (auto* command = dynamic_cast<vcl::TMenuItem*>(form_->FindComponent(item))) {
        command->Click();
      }
    };
  }

  // Sweeps each window in turn on an operator thread, the window's own loops running here.
  void Sweep(const std::vector<SweptWindow>& windows) {
    OperatorThread op([&](OperatorThread& op) {
      for (const SweptWindow& window : windows) {
        const SweepResult result = ui_test::SweepWindow(op, window, {"MainFrm"}, [this] {
          return Lives();
        });
        EXPECT_TRUE(result.problems.empty()) << window.name << ":\n" << Lines(result.problems);
        EXPECT_GT(result.widgets, 0) << window.name;
        std::printf("%s: %d widgets, %d keys, opened again %d times; closed %s\n",
                    window.name.c_str(), result.widgets, result.keys, result.reopened,
                    Names(result.closed).c_str());
        if (::testing::Test::HasFatalFailure()) return;
      }
    });
    op.Finish();
    EXPECT_TRUE(Lives());
  }

  RecordingOpener opener_;
  ShellOpener* previous_opener_ = nullptr;
};

// The window right after start, then its forms of the GUI thread.
TEST_P(KeySweepTest, TheWindowAndItsFormsLiveThroughEveryKeyOnEveryWidget) {
  Sweep({{"MainFrm", [] {}, 10s, false},
         {"SettingFrm", Command("menuSetting")},
         {"IPSettingFrm",
          [this] {
            // The allowed-address dialog of the settings' third page.
            ui_test::WhenModal([this](QWidget& modal) {
              auto* settings = Owned<manager::TSettingFrm>("SettingFrm");
              if (modal.objectName() != "SettingFrm" || settings == nullptr) return false;
              settings->pcSetting->SetActivePageIndex(2);
              settings->btAdd->Click();
              modal.close();
              return true;
            });
            Command("menuSetting")();
          },
          10s,
          true,
          {"SettingFrm"}},
         {"LookLogFrm", Command("G1")},
         {"AboutFrm", Command("menuAbout")},
         {"LockPwdNewFrm", Command("menuLock")},
         {"PluginManagerFrm", Command("menuManagePlugin")},
         {"frmSystemCheck", Command("T1")}});
}

// The base module's dialogs that the window opens without a logged-in user, with the service
// running (the login command needs it).
TEST_P(KeySweepTest, TheBaseModulesDialogsLiveThroughEveryKeyOnEveryWidget) {
  ui_test::AnswerNextBox("OK");
  Click(form_->ToolButtonStart);
  ASSERT_TRUE(host_->form().IsServiceRunning()) << host_->LogText();
  // The configuration commands run one at a time: the next opens once the last has ended.
  auto ended = [this] { return !host_->form().Config().Running(); };
  Sweep({{"OnlineLoginFrm", Command("MenuLogin")},
         {"ComParmCfgFrm", Command("MenuCommSetting"), 10s, true, {}, ended},
         {"NewUserRegistrationFrm", Command("menuRegisterAdmin"), 10s, true, {}, ended}});
}

INSTANTIATE_TEST_SUITE_P(Languages, KeySweepTest, ::testing::Values("English"),
                         [](const auto&) { return "English"; });

}  // namespace
