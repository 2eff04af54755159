// An operator's keys on every form: each focusable widget of the manager's window, of the forms it
// opens and of the base module's dialogs, in turn, is given the focus and pressed letters, the
// arrows, Tab, each shortcut of the form, Space, Enter and Escape (support/key_sweep.h). Whatever
// a key opens is closed with its cancelling answer; the program must live through every key. The
// right after start state, a tool button with the focus, is the first one swept. The forms come
// in groups, one test each, so that the groups run side by side.
#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>

#include "framework/system/shell_open.h"
#include "hostsim/transactions/account_transactions.h"
#include "hostsim/transactions/certificate_transactions.h"
#include "hostsim/transactions/plugin_transactions.h"
#include "main_window_fixture.h"
#include "manager/forms/modes/mode_frms.h"
#include "manager/forms/settings/settings_frm.h"
#include "support/key_sweep.h"
#include "support/operator_thread.h"
#include "test_key.h"

namespace {

using ui_test::OnGui;
using ui_test::OperatorThread;
using ui_test::SweptWindow;
using namespace std::chrono_literals;

// The developer's guide (Ctrl+H) is recorded, not opened on the machine's desktop.
struct RecordingOpener final : ShellOpener {
  bool Open(const std::string& address) override {
    opened.push_back(address);
    return true;
  }
  std::vector<std::string> opened;
};

// The shown message box whose text holds the text; null when none.
QWidget* ShownBoxSaying(const std::string& said) {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    auto* box = qobject_cast<QMessageBox*>(window);
    if (box != nullptr && box->isVisible() &&
        box->text().toStdString().find(said) != std::string::npos) {
      return box;
    }
  }
  return nullptr;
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
  std::function<void()> Run(const char* item) {
    return [this, item] {
      if (auto* command = dynamic_cast<vcl::TMenuItem*>(form_->FindComponent(item))) {
        command->Click();
      }
    };
  }
  std::function<void(OperatorThread&)> Command(const char* item) { return OnGui(Run(item)); }

  // The configuration commands run one at a time: the next opens once the last has ended.
  std::function<bool()> Ended() {
    return [this] { return !host_->form().Config().Running(); };
  }

  // Opens a form from a button of a page of the settings form, which closes once the form has.
  std::function<void(OperatorThread&)> FromSettings(int page, const char* button) {
    return OnGui([this, page, button] {
      ui_test::WhenModal([this, page, button](QWidget& modal) {
        auto* settings = Owned<manager::TSettingFrm>("SettingFrm");
        if (modal.objectName() != "SettingFrm" || settings == nullptr) return false;
        settings->pcSetting->SetActivePageIndex(page);
        if (auto* control = dynamic_cast<vcl::TControl*>(settings->FindComponent(button))) {
          control->Click();
        }
        modal.close();
        return true;
      });
      Run("menuSetting")();
    });
  }

  // Sweeps each window in turn on an operator thread, the window's own loops running here;
  // `lives` holds while the program runs as it should (by default: its window shows).
  void Sweep(const std::vector<SweptWindow>& windows, std::function<bool()> lives = nullptr) {
    if (!lives) lives = [this] { return Lives(); };
    OperatorThread op([&](OperatorThread& op) { ui_test::SweepAll(op, windows, {"MainFrm"}, lives); });
    op.Finish();
    EXPECT_TRUE(lives());
  }

  // Starts the service and logs the demo user in, its row selected.
  void LogInTheDemoUser() {
    ASSERT_NO_FATAL_FAILURE(StartService());
    ASSERT_TRUE(LogIn(hostsim::TestUsers().front())) << host_->LogText();
    form_->LoginInfoLv->Items()[0]->SetSelected(true);
    ASSERT_TRUE(
        ui_test::PumpUntil([&] { return form_->LoginInfoLv->Selected() != nullptr; }, 5s));
  }

  // From the operator thread: the dialog of that name once it shows and its control is enabled;
  // null when it did not come within the limit.
  static QPointer<QWidget> Await(OperatorThread& op, const char* name, const char* control) {
    QPointer<QWidget> dialog;
    op.WaitFor(
        [&] {
          dialog = ui_test::ShownWindow(name);
          auto* widget = dialog ? dialog->findChild<QWidget*>(control) : nullptr;
          return widget != nullptr && widget->isEnabled() && widget->isVisible();
        },
        30s);
    return dialog;
  }
  // From the operator thread: types the text into the dialog's field, as an operator does.
  static void Type(OperatorThread& op, const QPointer<QWidget>& dialog, const char* field,
                   const std::string& text) {
    op.Look([&] {
      auto* edit = dialog ? dialog->findChild<QLineEdit*>(field) : nullptr;
      if (edit == nullptr) return;
      edit->clear();
      edit->setFocus();
      QTest::keyClicks(edit, QString::fromStdString(text));
    });
  }
  static void ClickOn(OperatorThread& op, const QPointer<QWidget>& dialog, const char* button) {
    op.Act([dialog, button] {
      if (dialog) QTest::mouseClick(dialog->findChild<QWidget*>(button), Qt::LeftButton);
    });
  }

  // Opens what the key-PIN login of the certificate view command leads to, with the key's PIN,
  // unless the window of that name shows.
  std::function<void(OperatorThread&)> KeyPinLogin(const char* leads_to) {
    return [this, leads_to](OperatorThread& op) {
      bool shown = false;
      op.Look([&] { shown = ui_test::ShownWindow(leads_to) != nullptr; });
      if (shown) return;
      op.WaitFor(Ended(), 30s);
      op.Act(Run("menuViewCert"));
      const QPointer<QWidget> login = Await(op, "OfflineLoginFrm", "LoginBtn");
      Type(op, login, "IccPwdEd", ui_test::kTestKeyPin);
      ClickOn(op, login, "LoginBtn");
    };
  }

  RecordingOpener opener_;
  ShellOpener* previous_opener_ = nullptr;
};

// The window right after start, then its forms of the GUI thread.
TEST_P(KeySweepTest, TheWindowAndItsFormsLiveThroughEveryKeyOnEveryWidget) {
  Sweep({{"MainFrm", [](OperatorThread&) {}, 10s, false},
         {"SettingFrm", Command("menuSetting")},
         {"IPSettingFrm", FromSettings(2, "btAdd"), 10s, true, {"SettingFrm"}},
         {"LookLogFrm", Command("G1")},
         {"AboutFrm", Command("menuAbout")},
         {"LockPwdNewFrm", Command("menuLock")},
         {"PluginManagerFrm", Command("menuManagePlugin")},
         // Enter on its button starts a check, which the form waits for before it closes.
         {.name = "frmSystemCheck", .open = Command("T1"), .close_limit = 240s}});
}

// Each page of the settings form after the first, chosen before its widgets are taken.
TEST_P(KeySweepTest, EveryPageOfTheSettingsLivesThroughEveryKey) {
  std::vector<SweptWindow> pages;
  for (int page = 1; page < 5; ++page) {
    pages.push_back({.name = "SettingFrm",
                     .open = Command("menuSetting"),
                     .arrange =
                         [this, page](QWidget&) {
                           if (auto* settings = Owned<manager::TSettingFrm>("SettingFrm")) {
                             settings->pcSetting->SetActivePageIndex(page);
                           }
                         },
                     .label = "SettingFrm page " + std::to_string(page)});
  }
  Sweep(pages);
}

// With a lock password: its change from the settings, and the automatic lock's countdown (each
// key that cancels it comes before the countdown runs out).
TEST_P(KeySweepTest, TheLockPasswordFormsLiveThroughEveryKey) {
  SetLockPassword("secret");
  Sweep({{"LockPwdChgFrm", FromSettings(3, "btnChangePwd"), 10s, true, {"SettingFrm"}},
         {"AutoLockTipFrm", OnGui([this] { form_->timerAutoLock->DoTimer(); })}});
}

// The lock screen over the locked window: no key unlocks it without the password.
TEST_P(KeySweepTest, TheLockScreenLivesThroughEveryKeyAndStaysLocked) {
  SetLockPassword("secret");
  Sweep({{"LockFrm", OnGui([this] {
            if (!Locked()) Run("menuLock")();
            form_->TrayIcon->OnClick(form_->TrayIcon);
          })}},
        [this] { return form_ != nullptr && Locked(); });
}

// The base module's dialogs that the window opens without a logged-in user, with the service
// running (the login command needs it).
TEST_P(KeySweepTest, TheBaseModulesDialogsLiveThroughEveryKeyOnEveryWidget) {
  ASSERT_NO_FATAL_FAILURE(StartService());
  Sweep({{"OnlineLoginFrm", Command("MenuLogin")},
         {"ComParmCfgFrm", Command("MenuCommSetting"), 10s, true, {}, Ended()},
         {"NewUserRegistrationFrm", Command("menuRegisterAdmin"), 10s, true, {}, Ended()}});
}

// The forms of a logged-in user, the selected row's: its business modes and a mode's properties,
// the bank's plug-ins, and its password and login name changes.
TEST_P(KeySweepTest, TheFormsOfALoggedInUserLiveThroughEveryKey) {
  hostsim::OfferPlugins(host_->host(), {{.id = "QVTEST",
                                         .version = "1.0",
                                         .file_name = "libQVTestPlugin.so",
                                         .description = "Offered plug-in",
                                         .status = "A",
                                         .valid_from = "2026-01-01 00:00:00",
                                         .valid_until = "2030-12-31 23:59:59",
                                         .content = "not a library",
                                         .file_served = true}});
  ASSERT_NO_FATAL_FAILURE(LogInTheDemoUser());
  // A mode's properties open on a double click of the first mode of the first code.
  auto properties = OnGui([this] {
    ui_test::WhenModal([this](QWidget& modal) {
      auto* modes = Owned<manager::TModalViewFrm>("ModalViewFrm");
      if (modal.objectName() != "ModalViewFrm" || modes == nullptr) return false;
      modes->CombTrsTypCod->SetItemIndex(0);
      modes->btnQuery->Click();
      if (modes->lvResult->Items().Count() > 0) {
        modes->lvResult->Items()[0]->SetSelected(true);
        modes->lvResult->OnDblClick(modes->lvResult);
      }
      modal.close();
      return true;
    });
    Run("MenuLookModal")();
  });
  Sweep({{"ModalViewFrm", Command("MenuLookModal")},
         {"ModalPropertyFrm", properties, 30s, true, {"ModalViewFrm"}},
         {"PluginDownloadFrm", Command("menuDownPlugin"), 30s},
         {"OnlinePwdModifyFrm", Command("MenuModifyPwd"), 10s, true, {}, Ended()},
         {"ModifyLoginNameFrm", Command("MenuModifyLoginName"), 10s, true, {}, Ended()}});
}

// The key-PIN login of the certificate view, the view of the inserted key's certificate, and
// what its buttons open: the key PIN change, the renewal's question and the status query's
// answer.
TEST_P(KeySweepTest, TheKeyPinLoginAndTheCertificateViewLiveThroughEveryKey) {
  ASSERT_NO_FATAL_FAILURE(ui_test::InsertTestKey(host_->installation(), "KEY0042"));
  // A user logged in and out once: the installation holds the bank's parameter files, which the
  // key-PIN login loads; the view opens only while nobody is logged in.
  ASSERT_NO_FATAL_FAILURE(LogInTheDemoUser());
  host_->LogOut(hostsim::TestUsers().front().loginName);

  auto view = KeyPinLogin("CertViewFrm");
  // A button of the view, once the view takes input.
  auto press = [view](const char* button) {
    return [view, button](OperatorThread& op) {
      view(op);
      op.WaitFor(
          [] {
            QWidget* shown = ui_test::ShownWindow("CertViewFrm");
            auto* ok = shown != nullptr ? shown->findChild<QWidget*>("OkBtn") : nullptr;
            return ok != nullptr && ok->isEnabled() && shown->isEnabled();
          },
          30s);
      op.Act([button] {
        QWidget* shown = ui_test::ShownWindow("CertViewFrm");
        auto* widget = shown != nullptr ? shown->findChild<QWidget*>(button) : nullptr;
        if (widget != nullptr) QTest::mouseClick(widget, Qt::LeftButton);
      });
    };
  };
  const std::set<std::string> beside = {"CertViewFrm", "OfflineLoginFrm"};
  Sweep({{"OfflineLoginFrm", Command("menuViewCert"), 10s, true, {}, Ended()},
         {"IDCardPwdModifyFrm", press("btnCertMgr"), 60s, true, beside},
         {.name = "renewal question",
          .open = press("RenewBtn"),
          .open_limit = 60s,
          .kept = beside,
          .find = [] { return ShownBoxSaying(ui_test::Shown("BAS0033", true)); }},
         {.name = "status answer",
          .open = press("StatusBtn"),
          .open_limit = 60s,
          .kept = beside,
          .find = [] { return ShownBoxSaying("NCB0006"); }},
         {"CertViewFrm", view, 60s, true, {"OfflineLoginFrm"}}});
}

// The contact tip over the online login of a key the bank has not yet tied to its user.
TEST_P(KeySweepTest, TheContactTipLivesThroughEveryKey) {
  const hostsim::TestUser& user = hostsim::TestUsers()[3];  // tied to KEY0077, status "A"
  ASSERT_NO_FATAL_FAILURE(ui_test::InsertTestKey(host_->installation(), user.keyNumber));
  hostsim::ScriptCertificateReply(host_->host(), 2015,
                                  {.returnCode = -1, .message = "NCB3101 the key is not tied"});
  hostsim::ScriptCertificateReply(
      host_->host(), 2016,
      {.package = hostsim::FixedWidthSections{
           {"NTSETRLTZ",
            {{{"AUTSTS", "A"}, {"LGNNAM", user.loginName}, {"USRNAM", user.userName}}}}}});
  ASSERT_NO_FATAL_FAILURE(StartService());
  // The login, in certificate mode with the key inserted, tried again while its dialog stays.
  auto tip = [this, user](OperatorThread& op) {
    bool shown = false;
    op.Look([&] { shown = ui_test::ShownWindow("OnlineLoginFrm") != nullptr; });
    if (!shown) op.Act(Run("MenuLogin"));
    const QPointer<QWidget> login = Await(op, "OnlineLoginFrm", "IccPwdEd");
    Await(op, "OnlineLoginFrm", "LoginBtn");
    Type(op, login, "LgnPwdEd", user.typedPassword);
    Type(op, login, "IccPwdEd", ui_test::kTestKeyPin);
    ClickOn(op, login, "LoginBtn");
  };
  Sweep({{"ContactTipFrm", tip, 60s, true, {"OnlineLoginFrm"}}});
}

// The registration of a new key without a certificate, whose application the bank has, at its
// key-PIN login.
TEST_P(KeySweepTest, TheNewKeysRegistrationLivesThroughEveryKey) {
  const hostsim::KeyContact& contact = hostsim::KeyContacts().front();
  ASSERT_NO_FATAL_FAILURE(LogInTheDemoUser());
  host_->LogOut(hostsim::TestUsers().front().loginName);
  ASSERT_NO_FATAL_FAILURE(ui_test::InsertTestKey(host_->installation(), contact.keyNumber,
                                                 "--no-certificate --double-cert"));
  hostsim::ReceiveKeyApplication(host_->host(), contact.keyNumber,
                                 ui_test::TestKeyApplication(host_->installation()));
  Sweep({{"NewKeyRegistrationFrm", KeyPinLogin("NewKeyRegistrationFrm"), 60s, true,
          {"OfflineLoginFrm"}}});
}

INSTANTIATE_TEST_SUITE_P(Languages, KeySweepTest, ::testing::Values("English"),
                         [](const auto&) { return "English"; });

}  // namespace
