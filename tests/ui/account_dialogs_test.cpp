// The base module's login and account dialogs on screen, through the manager's window against
// the simulated bank host, in Chinese and in English: each opens from its command, runs its main
// path and a refusal, and closes; every dialog's screenshot passes the layout check. The dialogs'
// handlers run on the thread that called the base module (a session's, or the configuration
// command's), never on the GUI thread that shows their widgets: a recording form host around the
// window's one records it, with the host calls made inside the handlers.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>
#include <atomic>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "forms/form_host.h"
#include "hostsim/transactions/account_transactions.h"
#include "hostsim/transactions/fixed_width_calls.h"
#include "installation/built_paths.h"
#include "main_window_fixture.h"
#include "manager/core/mainform/login_credentials.h"
#include "manager/core/options/message_text.h"
#include "manager/core/sessions/session_messages.h"
#include "qvplatform/registry.h"
#include "vcl/menus.h"

namespace {

using namespace std::chrono_literals;
using ui_test::PumpUntil;
using ui_test::ShownWindow;

// The window's form host with the test's eyes on it: for every dialog, the thread that showed it
// and the threads its handlers ran on, and for each handler the host requests made while it ran.
class RecordingFormHost final : public forms::FormHost {
 public:
  RecordingFormHost(std::shared_ptr<forms::FormHost> inner, hostsim::HostSim& bank)
      : inner_(std::move(inner)), bank_(bank) {}

  std::optional<int> ShowModal(const std::string& form, uint64_t owner,
                               forms::FormEvents& events) override {
    const int dialog = ++dialogs_;
    Record(dialog, form, "", 0);
    Spy spy(*this, dialog, form, events);
    return inner_->ShowModal(form, owner, spy);
  }

  // One handler of one showing of a dialog (the showing itself without a handler's name).
  struct Step {
    int dialog = 0;
    std::string form, handler;
    std::thread::id thread;
    size_t host_requests = 0;  // host requests made while the handler ran
  };
  std::vector<Step> Steps() {
    std::lock_guard<std::mutex> lock(mutex_);
    return steps_;
  }

 private:
  struct Spy final : forms::FormEvents {
    Spy(RecordingFormHost& host, int dialog, std::string form, forms::FormEvents& inner)
        : host(host), dialog(dialog), form(std::move(form)), inner(inner) {}
    void Attach(forms::FormView& view) override { inner.Attach(view); }
    void Fire(const std::string& handler, const std::string& sender) override {
      const size_t before = hostsim::FixedWidthRequests(host.bank_).size();
      inner.Fire(handler, sender);
      host.Record(dialog, form, handler, hostsim::FixedWidthRequests(host.bank_).size() - before);
    }
    RecordingFormHost& host;
    int dialog;
    std::string form;
    forms::FormEvents& inner;
  };

  void Record(int dialog, const std::string& form, const std::string& handler, size_t requests) {
    std::lock_guard<std::mutex> lock(mutex_);
    steps_.push_back({dialog, form, handler, std::this_thread::get_id(), requests});
  }

  std::shared_ptr<forms::FormHost> inner_;
  hostsim::HostSim& bank_;
  std::atomic<int> dialogs_{0};
  std::mutex mutex_;
  std::vector<Step> steps_;
};

class AccountDialogsTest : public ui_test::MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    window_host_ = forms::InstalledFormHost();
    ASSERT_NE(window_host_, nullptr) << "the window installs the base module's forms";
    recorder_ = std::make_shared<RecordingFormHost>(window_host_, host_->host());
    forms::InstallFormHost(recorder_);
  }
  void TearDown() override {
    if (window_host_ != nullptr) forms::InstallFormHost(window_host_);
    MainWindowFixture::TearDown();
  }

  void StartService() {
    ui_test::AnswerNextBox("OK");
    Click(form_->ToolButtonStart);
    ASSERT_TRUE(host_->form().IsServiceRunning()) << host_->LogText();
  }

  // A command of the window's menus, as the operator chooses it.
  void Choose(const char* item) {
    auto* command = dynamic_cast<vcl::TMenuItem*>(form_->FindComponent(item));
    ASSERT_NE(command, nullptr) << item;
    ASSERT_TRUE(command->Enabled()) << item;
    command->Click();
  }

  // The dialog of that name once it shows and its control is enabled (its start has run).
  QWidget* Await(const std::string& name, const char* ready) {
    QWidget* found = nullptr;
    PumpUntil([&] {
      found = ShownWindow(name);
      QWidget* control = found != nullptr ? Child(*found, ready) : nullptr;
      return control != nullptr && control->isEnabled();
    });
    if (found == nullptr || !Child(*found, ready)->isEnabled()) {
      for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible()) continue;
        auto* box = qobject_cast<QMessageBox*>(window);
        ADD_FAILURE() << "shown instead: " << window->objectName().toStdString() << " "
                      << (box != nullptr ? box->text().toStdString() : std::string());
      }
    }
    return found;
  }

  static QWidget* Child(QWidget& window, const char* name) {
    return window.findChild<QWidget*>(QString::fromUtf8(name));
  }
  static void Type(QWidget& window, const char* control, const std::string& text) {
    QWidget* field = Child(window, control);
    ASSERT_NE(field, nullptr) << control;
    if (auto* combo = qobject_cast<QComboBox*>(field); combo && combo->lineEdit()) {
      field = combo->lineEdit();
    }
    if (auto* edit = qobject_cast<QLineEdit*>(field)) edit->clear();
    field->setFocus();
    QTest::keyClicks(field, QString::fromStdString(text));
  }
  // A click where the user clicks: a check box or radio button on its mark, a button in its
  // middle.
  static void Press(QWidget& window, const char* control) {
    QWidget* button = Child(window, control);
    ASSERT_NE(button, nullptr) << control;
    const bool marked = qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button);
    QTest::mouseClick(button, Qt::LeftButton, {},
                      marked ? QPoint(8, button->height() / 2) : button->rect().center());
  }

  // Presses the button and answers the box it brings with OK; the box's text.
  std::string PressForBox(QWidget& window, const char* control) {
    std::string text;
    ui_test::AnswerNextBox("OK", &text);
    Press(window, control);
    PumpUntil([&] { return !text.empty(); }, 20s);
    return text;
  }

  // Whether a box's text says the message of that id (its text, with or without the id).
  static bool Says(const std::string& box, const std::string& id) {
    return box.find(ui_test::Shown(id, true)) != std::string::npos;
  }

  // Waits for the window's configuration command to end (one runs at a time).
  void AwaitCommandEnd() {
    EXPECT_TRUE(PumpUntil([this] { return !host_->form().Config().Running(); }));
  }

  // In the open communication settings: automatic, with the bank's server, OK: stored (SDKM027)
  // and closed.
  void SaveAutomaticWithTheBanksServer(QWidget& dialog) {
    Press(dialog, "AutoRbtn");
    auto* servers = qobject_cast<QComboBox*>(Child(dialog, "cbxServers"));
    ASSERT_NE(servers, nullptr);
    ASSERT_GT(servers->count(), 0);
    servers->setCurrentIndex(0);
    PumpUntil([] { return false; }, 200ms);
    EXPECT_TRUE(Says(PressForBox(dialog, "OkBtn"), "SDKM027"));
    EXPECT_TRUE(PumpUntil([] { return ShownWindow("ComParmCfgFrm") == nullptr; }));
    AwaitCommandEnd();
  }

  // The communication settings with the bank's server chosen and stored, as a new installation
  // needs before anything talks to the bank.
  void ChooseTheBanksServer() {
    Click(form_->ToolButtonCommSet);
    QWidget* dialog = Await("ComParmCfgFrm", "OkBtn");
    ASSERT_NE(dialog, nullptr);
    SaveAutomaticWithTheBanksServer(*dialog);
  }

  // Every handler of each showing of the dialog ran on the thread that showed it, which is not
  // the GUI thread; true when some handler of it made a host request.
  bool RanOnItsCallersThread(const std::string& form) {
    std::map<int, std::thread::id> shown;
    bool host_calls = false;
    for (const auto& step : recorder_->Steps()) {
      if (step.form != form) continue;
      if (step.handler.empty()) {
        shown[step.dialog] = step.thread;
        EXPECT_NE(step.thread, std::this_thread::get_id()) << form << " shown by the GUI thread";
        continue;
      }
      EXPECT_EQ(step.thread, shown[step.dialog]) << form << " " << step.handler;
      host_calls = host_calls || step.host_requests > 0;
    }
    EXPECT_FALSE(shown.empty()) << form << " was never shown";
    return host_calls;
  }

  std::shared_ptr<forms::FormHost> window_host_;
  std::shared_ptr<RecordingFormHost> recorder_;
};

TEST_P(AccountDialogsTest, TheLoginCommandOpensTheOnlineLoginBesideTheWindow) {
  StartService();
  const hostsim::TestUser& user = hostsim::TestUsers().front();
  Click(form_->ToolButtonLogin);
  QWidget* dialog = Await("OnlineLoginFrm", "ExitBtn");
  ASSERT_NE(dialog, nullptr) << "the login command opens the online login on screen\n"
                             << host_->LogText() << host_->PlatformWarnings();
  Check(*dialog, "online_login");
  // Modal over nothing of the window: the main window takes input and handles its messages.
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_TRUE(Window().isEnabled());
  platform::PostedMessage notice;
  notice.number = kSessionNotice;
  notice.text = "window answers";
  platform::PostToMainForm(std::move(notice));
  auto* log = qobject_cast<QTreeWidget*>(form_->listLog->Widget());
  EXPECT_TRUE(PumpUntil([&] {
    return log->topLevelItemCount() > 0 && log->topLevelItem(0)->text(2) == "window answers";
  }));

  // The demo user's name and a wrong password: the bank's refusal, the dialog stays.
  Type(*dialog, "LgnNamCbx", user.loginName);
  Type(*dialog, "LgnPwdEd", "Wrong#2026");
  const std::string refusal = PressForBox(*dialog, "LoginBtn");
  EXPECT_NE(refusal.find("NCB0001"), std::string::npos) << refusal;
  EXPECT_TRUE(dialog->isVisible());

  // A second session's dialog opens while the first is open, and is closed.
  Click(form_->ToolButtonLogin);
  ASSERT_TRUE(PumpUntil([] { return ui_test::ShownWindows("OnlineLoginFrm") == 2; }));
  QWidget* second = nullptr;
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window != dialog && window->isVisible() && window->objectName() == "OnlineLoginFrm") {
      second = window;
    }
  }
  ASSERT_NE(second, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return Child(*second, "ExitBtn")->isEnabled(); }));
  Press(*second, "ExitBtn");
  EXPECT_TRUE(PumpUntil([] { return ui_test::ShownWindows("OnlineLoginFrm") == 1; }));

  // The right password logs in: the row appears.
  Type(*dialog, "LgnPwdEd", user.typedPassword);
  Press(*dialog, "LoginBtn");
  ASSERT_TRUE(PumpUntil([&] { return host_->form().Sessions().Contains(user.loginName); }))
      << host_->LogText();
  EXPECT_EQ(form_->LoginInfoLv->Items()[0]->Caption(), user.loginName);
  EXPECT_TRUE(PumpUntil([] { return ShownWindow("OnlineLoginFrm") == nullptr; }));
  // Each dialog's handlers ran on its session's thread, the host login inside one of them.
  EXPECT_TRUE(RanOnItsCallersThread("TOnlineLoginFrm"));
  std::set<std::thread::id> sessions;
  for (const auto& step : recorder_->Steps()) {
    if (step.form == "TOnlineLoginFrm" && step.handler.empty()) sessions.insert(step.thread);
  }
  EXPECT_EQ(sessions.size(), 2u) << "two sessions, two threads";
}

TEST_P(AccountDialogsTest, TheSelectedUsersPasswordAndLoginNameChangeOnItsSession) {
  StartService();
  const hostsim::TestUser& user = hostsim::TestUsers().back();  // a password of 8 digits
  ASSERT_TRUE(LogIn(user)) << host_->LogText();
  host_->form().LoginInfoLvSelectItem(user.loginName, true);

  Choose("MenuModifyPwd");
  QWidget* password = Await("OnlinePwdModifyFrm", "OkBtn");
  ASSERT_NE(password, nullptr);
  Check(*password, "password_change");
  Type(*password, "PwdEd", user.typedPassword);
  Type(*password, "NewPwdEd", "24681357");
  Type(*password, "ConfNewPwdEd", "24681358");
  EXPECT_TRUE(Says(PressForBox(*password, "OkBtn"), "BAS0077"));
  Type(*password, "ConfNewPwdEd", "24681357");
  EXPECT_TRUE(Says(PressForBox(*password, "OkBtn"), "BAS0079"));
  EXPECT_TRUE(PumpUntil([] { return ShownWindow("OnlinePwdModifyFrm") == nullptr; }));
  EXPECT_TRUE(RanOnItsCallersThread("TOnlinePwdModifyFrm"));
  AwaitCommandEnd();

  Choose("MenuModifyLoginName");
  QWidget* name = Await("ModifyLoginNameFrm", "OkBtn");
  ASSERT_NE(name, nullptr);
  Check(*name, "login_name_change");
  Type(*name, "NewNameEd", "N123");
  Type(*name, "ConfNewNameEd", "N123");
  EXPECT_TRUE(Says(PressForBox(*name, "OkBtn"), "BAS0067"));
  Type(*name, "NewNameEd", "qianqi08");
  Type(*name, "ConfNewNameEd", "qianqi08");
  EXPECT_TRUE(Says(PressForBox(*name, "OkBtn"), "BAS0066"));
  EXPECT_TRUE(PumpUntil([] { return ShownWindow("ModifyLoginNameFrm") == nullptr; }));
  EXPECT_TRUE(RanOnItsCallersThread("TModifyLoginNameFrm"));
  EXPECT_EQ(hostsim::AccountChanges(host_->host()),
            (std::vector<std::string>{"NTMDFPWD " + user.loginName,
                                      "NTMDFLGN " + user.loginName + " qianqi08"}));
}

TEST_P(AccountDialogsTest, TheCommunicationSettingsWithTheirHelpPage) {
  const std::string page = "Help/QuayView" + std::string(Language() == "en" ? "EN" : "") +
                           "/HTML/System/Communication parameters setting.htm";
  host_->installation().Install(
      {(std::string(QV_SOURCE_DIR) + "/resources/" + "help" + page.substr(4)).c_str(),
       page.c_str()});
  Click(form_->ToolButtonCommSet);
  QWidget* dialog = Await("ComParmCfgFrm", "OkBtn");
  ASSERT_NE(dialog, nullptr);
  Check(*dialog, "communication_settings");
  // A manual proxy without an address is refused.
  Press(*dialog, "ManualRbtn");
  ASSERT_TRUE(PumpUntil([&] { return Child(*dialog, "ProxyChk")->isEnabled(); }));
  Press(*dialog, "ProxyChk");
  ASSERT_TRUE(PumpUntil([&] { return Child(*dialog, "ProxyAddrEd")->isEnabled(); }));
  EXPECT_TRUE(Says(PressForBox(*dialog, "OkBtn"), "QVSM017"));
  // Its help page is there: the desktop is handed it, and no box says it is missing.
  Press(*dialog, "HelpBtn");
  PumpUntil([] { return false; }, 500ms);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  // Automatic, with the bank's server: stored.
  SaveAutomaticWithTheBanksServer(*dialog);
  std::string proxy;
  platform::RegValue value;
  if (host_->installation().registry().QueryValue(platform::kHKeyLocalMachine,
                                                  "SOFTWARE\\ZRT\\QvSdk\\Comm", "Proxy",
                                                  &value) == platform::RegStatus::kOk) {
    proxy = value.text;
  }
  EXPECT_EQ(proxy, "PROXYAUTO");
  RanOnItsCallersThread("TComParmCfgFrm");
}

TEST_P(AccountDialogsTest, ANewUserSetsUpTheLoginWithTheBanksCode) {
  const hostsim::NewUser& user = hostsim::NewUsers().front();
  ChooseTheBanksServer();
  Choose("menuRegisterAdmin");
  QWidget* dialog = Await("NewUserRegistrationFrm", "btnSendCode");
  ASSERT_NE(dialog, nullptr);
  Check(*dialog, "new_user");
  Type(*dialog, "edUsrNbr", user.userNumber);
  const std::string contact = PressForBox(*dialog, "btnSendCode");
  EXPECT_NE(contact.find(user.mobile.substr(user.mobile.size() - 4)), std::string::npos) << contact;
  Type(*dialog, "verifyCodeEd", "000000");
  Type(*dialog, "edCertId", user.documentTail);
  Type(*dialog, "newLoginNameEd", "zhouba09");
  Type(*dialog, "newPasswordEd", "24681357");
  Type(*dialog, "confirmPasswordEd", "24681357");
  EXPECT_NE(PressForBox(*dialog, "OkBtn").find("NCB0004"), std::string::npos);
  Type(*dialog, "verifyCodeEd", hostsim::kVerificationCode);
  const std::string done = PressForBox(*dialog, "OkBtn");
  EXPECT_FALSE(done.empty());
  // The window then shows the base module's text of the registration.
  ui_test::AnswerNextBox("OK");
  EXPECT_TRUE(PumpUntil([] { return ShownWindow("NewUserRegistrationFrm") == nullptr; }));
  EXPECT_EQ(hostsim::AccountChanges(host_->host()),
            (std::vector<std::string>{"QVCODCHK", "NTSETUSR " + user.userNumber + " zhouba09"}));
  EXPECT_TRUE(RanOnItsCallersThread("TNewUserRegistrationFrm"));
}

INSTANTIATE_TEST_SUITE_P(Languages, AccountDialogsTest,
                         ::testing::Values("Simplified Chinese", "English"), [](const auto& info) {
                           return info.param == "English" ? "English" : "Chinese";
                         });

}  // namespace
