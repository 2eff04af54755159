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
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "account_dialogs_fixture.h"
#include "dialog_operator.h"
#include "forms/form_host.h"
#include "framework/bindings/gdm.h"
#include "framework/bindings/t_qv_crypt.h"
#include "framework/recording_opener.h"
#include "framework/types/base64.h"
#include "framework_log_text.h"
#include "hostsim/transactions/account_transactions.h"
#include "hostsim/transactions/certificate_transactions.h"
#include "hostsim/transactions/fixed_width_calls.h"
#include "installation/built_paths.h"
#include "installation/installed_modules.h"
#include "main_window_fixture.h"
#include "manager/core/mainform/login_credentials.h"
#include "manager/core/options/message_text.h"
#include "manager/core/sessions/session_messages.h"
#include "qvplatform/file_system.h"
#include "qvplatform/modules.h"
#include "qvplatform/registry.h"
#include "qvplatform/settings.h"
#include "test_key.h"
#include "vcl/menus.h"

namespace {

using namespace std::chrono_literals;

constexpr const char* kPin = ui_test::kTestKeyPin;
using ui_test::AccountDialogsTest;
using ui_test::Child;
using ui_test::Press;
using ui_test::PumpUntil;
using ui_test::Says;
using ui_test::ShownWindow;
using ui_test::Type;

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

  // The demo user's name and a wrong password: the bank's refusal in the manager's language,
  // one blank after its code; the dialog stays.
  Type(*dialog, "LgnNamCbx", user.loginName);
  Type(*dialog, "LgnPwdEd", "Wrong#2026");
  const std::string refusal = PressForBox(*dialog, "LoginBtn");
  EXPECT_NE(refusal.find(hostsim::RefusalUtf8(*hostsim::BankLanguageNamed(GetParam()),
                                              hostsim::BankRefusal::kLoginRefused)),
            std::string::npos)
      << refusal;
  EXPECT_TRUE(dialog->isVisible());

  // A second session's dialog opens while the first is open, and stays open while the first
  // logs in.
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

  // The right password logs in: the row appears.
  Type(*dialog, "LgnPwdEd", user.typedPassword);
  Press(*dialog, "LoginBtn");
  ASSERT_TRUE(PumpUntil([&] { return host_->form().Sessions().Contains(user.loginName); }))
      << host_->LogText();
  EXPECT_EQ(form_->LoginInfoLv->Items()[0]->Caption(), user.loginName);
  EXPECT_TRUE(PumpUntil([] { return ui_test::ShownWindows("OnlineLoginFrm") == 1; }));
  EXPECT_TRUE(second->isVisible());

  // The window's close ends the login whose dialog is still open: the dialog closes, cancelled,
  // and nothing of that session outlives the window (its report would otherwise keep QVSDK
  // loaded into the program's exit).
  host_->form().FormClose();
  EXPECT_EQ(ShownWindow("OnlineLoginFrm"), nullptr);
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
  // No password typed reached a file or the log.
  EXPECT_EQ(SecretsFound({user.typedPassword, "24681357", "24681358"}), std::vector<std::string>{});
  EXPECT_EQ(hostsim::AccountChanges(host_->host()),
            (std::vector<std::string>{"NTMDFPWD " + user.loginName,
                                      "NTMDFLGN " + user.loginName + " qianqi08"}));
}

TEST_P(AccountDialogsTest, TheCommunicationSettingsWithTheirHelpPage) {
  const std::string page = "Help/QuayView" + std::string(Language() == "en" ? "EN" : "") +
                           "/HTML/System/Communication parameters setting.htm";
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
  // Its help page: while it is missing, a box names it; installed, the desktop's opener is handed
  // it, and a desktop without a program for it has a box name it too.
  qvtest::RecordingOpener opener;
  const std::string missing = PressForBox(*dialog, "HelpBtn");
  const std::string not_found = ui_test::Shown("BAS0102", true);
  EXPECT_NE(missing.find(not_found.substr(0, not_found.find("%1"))), std::string::npos) << missing;
  EXPECT_NE(missing.find("Communication parameters setting.htm"), std::string::npos) << missing;
  host_->installation().Install(
      {(std::string(QV_SOURCE_DIR) + "/resources/" + "help" + page.substr(4)).c_str(),
       page.c_str()});
  opener.SetOpens(false);
  const std::string unopened = PressForBox(*dialog, "HelpBtn");
  const std::string cannot = ui_test::Shown("SDKM282", true);
  EXPECT_NE(unopened.find(cannot.substr(cannot.find("%1") + 2)), std::string::npos) << unopened;
  EXPECT_NE(unopened.find("Communication parameters setting.htm"), std::string::npos) << unopened;
  opener.SetOpens(true);
  Press(*dialog, "HelpBtn");
  EXPECT_TRUE(PumpUntil([] {
    return FrameworkLog().find("help page opened: ") != std::string::npos;
  })) << FrameworkLog();
  ASSERT_EQ(opener.opened().size(), 2u);
  EXPECT_NE(opener.opened()[1].find("Communication parameters setting.htm"), std::string::npos);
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
  // The command then ends; a box the window shows after it holds a text, never nothing.
  std::vector<std::string> after;
  EXPECT_TRUE(AnswerBoxesUntil(
      [this] {
        return ShownWindow("NewUserRegistrationFrm") == nullptr &&
               !host_->form().Config().Running();
      },
      &after));
  for (const std::string& box : after) EXPECT_FALSE(box.empty()) << "an empty information box";
  EXPECT_EQ(hostsim::AccountChanges(host_->host()),
            (std::vector<std::string>{"QVCODCHK", "NTSETUSR " + user.userNumber + " zhouba09"}));
  EXPECT_EQ(SecretsFound({"24681357", hostsim::kVerificationCode}), std::vector<std::string>{});
  EXPECT_TRUE(RanOnItsCallersThread("TNewUserRegistrationFrm"));
}

// The certificate view of the window's command: a key-PIN login with the inserted key (a PIN of
// the wrong form refused first), the view of its certificate, the status query of a key the bank
// does not know, a renewal declined at its question, and the key PIN change of its button (a
// simple PIN refused, then changed on the key).
TEST_P(AccountDialogsTest, TheCertificateViewAfterAKeyPinLogin) {
  InsertKey("KEY0042");
  // A user logged in and out once: the installation holds the bank's parameter files, which the
  // key-PIN login loads; the view opens only while nobody is logged in.
  StartService();
  const hostsim::TestUser& user = hostsim::TestUsers().front();
  ASSERT_TRUE(LogIn(user)) << host_->LogText();
  std::string refused;
  ui_test::AnswerNextBox("OK", &refused);
  Choose("menuViewCert");
  ASSERT_TRUE(PumpUntil([&] { return !refused.empty(); }));
  EXPECT_TRUE(Says(refused, "SDKM109"));
  host_->LogOut(user.loginName);
  Choose("menuViewCert");
  QWidget* login = Await("OfflineLoginFrm", "LoginBtn");
  ASSERT_NE(login, nullptr);
  Check(*login, "key_pin_login");
  Type(*login, "IccPwdEd", "2468");
  EXPECT_TRUE(Says(PressForBox(*login, "LoginBtn"), "QVSM047"));
  Type(*login, "IccPwdEd", kPin);
  Press(*login, "LoginBtn");
  std::vector<std::string> boxes;
  QWidget* view = AwaitCertificateView(&boxes);
  ASSERT_NE(view, nullptr) << ui_test::Joined(boxes);
  RanOnItsCallersThread("TOfflineLoginFrm");  // a key-only login: no host transaction
  Check(*view, "certificate_view");

  // The status query opens the route and asks; the bank knows no certificate of this key: the
  // box says so and the view stays.
  const std::vector<std::string> status = PressForBoxes(*view, "StatusBtn", 1);
  ASSERT_EQ(status.size(), 1u);
  EXPECT_NE(status[0].find("NCB0006"), std::string::npos) << status[0];
  EXPECT_TRUE(view->isVisible());
  // The renewal is declined at its question: nothing is sent.
  const size_t sent = hostsim::CertificateRequests(host_->host()).size();
  std::string question;
  ui_test::AnswerNextBox("Cancel", &question);
  Press(*view, "RenewBtn");
  ASSERT_TRUE(PumpUntil([&] { return !question.empty(); }));
  EXPECT_TRUE(Says(question, "BAS0033"));
  EXPECT_EQ(hostsim::CertificateRequests(host_->host()).size(), sent);

  Press(*view, "btnCertMgr");
  QWidget* pin = Await("IDCardPwdModifyFrm", "OkBtn");
  ASSERT_NE(pin, nullptr);
  Check(*pin, "key_pin_change");
  EXPECT_FALSE(view->isEnabled()) << "the view waits for the PIN dialog over it";
  Type(*pin, "oldPasswordED", kPin);
  Type(*pin, "newPasswordEd", "11111111");
  Type(*pin, "confirmPasswordEd", "11111111");
  EXPECT_TRUE(Says(PressForBox(*pin, "OkBtn"), "QVMF007"));
  Type(*pin, "newPasswordEd", "13572468");
  Type(*pin, "confirmPasswordEd", "13572468");
  EXPECT_TRUE(Says(PressForBox(*pin, "OkBtn"), "BAS0059"));
  EXPECT_TRUE(PumpUntil([] { return ShownWindow("IDCardPwdModifyFrm") == nullptr; }));
  ASSERT_TRUE(PumpUntil([&] { return view->isEnabled(); })) << "the view takes input again";
  CloseCertificateView(*view);
  EXPECT_EQ(SecretsFound({kPin, "13572468"}), std::vector<std::string>{});
  RanOnItsCallersThread("TCertViewFrm");
  RanOnItsCallersThread("TIDCardPwdModifyFrm");
}

// A key without a certificate at the key-PIN login, whose application the bank has received: its
// registration asks the bank for the key's contact, refuses a wrong code, takes the right one,
// and then downloads the bank's certificates, which the bank has not issued before its approval:
// the box says so and the dialog stays. Approved, the next OK writes them into the key, and the
// login goes on to the view of the new certificate.
TEST_P(AccountDialogsTest, ANewKeysCertificateIsDownloadedAfterTheBanksApproval) {
  const hostsim::KeyContact& contact = hostsim::KeyContacts().front();
  // A user logged in and out once (the bank's parameter files), then the new key is inserted.
  StartService();
  const hostsim::TestUser& user = hostsim::TestUsers().front();
  ASSERT_TRUE(LogIn(user)) << host_->LogText();
  host_->LogOut(user.loginName);
  InsertKey(contact.keyNumber, "--no-certificate --double-cert");
  hostsim::ReceiveKeyApplication(host_->host(), contact.keyNumber, KeyApplication());
  Choose("menuViewCert");
  QWidget* login = Await("OfflineLoginFrm", "LoginBtn");
  ASSERT_NE(login, nullptr);
  Type(*login, "IccPwdEd", kPin);
  // The contact's box comes over the dialog without its PIN step: no label stands there without
  // its field, then or later.
  const std::vector<std::string> kPinStep = {"QVLabel1", "newPwdLb", "newPasswordEd",
                                             "confNewPwdLb", "confirmPasswordEd"};
  std::string sent_to;
  std::vector<std::string> shownUnderTheBox;
  ui_test::WhenModal([&](QWidget& modal) {
    auto* box = qobject_cast<QMessageBox*>(&modal);
    QWidget* dialog = ui_test::ShownWindow("NewKeyRegistrationFrm");
    if (box == nullptr || dialog == nullptr) return false;
    for (const std::string& name : kPinStep) {
      QWidget* control = Child(*dialog, name.c_str());
      if (control == nullptr || control->isVisible()) shownUnderTheBox.push_back(name);
    }
    sent_to = box->text().toStdString();
    box->button(QMessageBox::Ok)->click();
    return true;
  });
  Press(*login, "LoginBtn");
  QWidget* registration = Await("NewKeyRegistrationFrm", "OkBtn");
  ASSERT_NE(registration, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return !sent_to.empty(); }));
  EXPECT_NE(sent_to.find(contact.mobile.substr(contact.mobile.size() - 4)), std::string::npos);
  EXPECT_NE(sent_to.find(contact.email), std::string::npos) << sent_to;
  EXPECT_EQ(shownUnderTheBox, std::vector<std::string>{}) << "no PIN step at a login";
  for (const std::string& name : kPinStep) {
    QWidget* control = Child(*registration, name.c_str());
    EXPECT_TRUE(control != nullptr && !control->isVisible()) << name;
  }
  Check(*registration, "new_key_registration");
  Type(*registration, "verifyCodeEd", "000000");
  EXPECT_NE(PressForBox(*registration, "OkBtn").find("NCB0004"), std::string::npos);
  Type(*registration, "verifyCodeEd", hostsim::kVerificationCode);
  const std::vector<std::string> early = PressForBoxes(*registration, "OkBtn", 1);
  ASSERT_EQ(early.size(), 1u);
  EXPECT_NE(early[0].find("NCB0007"), std::string::npos) << early[0];
  EXPECT_TRUE(registration->isVisible());
  EXPECT_FALSE(std::filesystem::exists(KeyFolder() + "certificate.der"));

  ASSERT_TRUE(hostsim::ApproveKeyCertificate(host_->host(), contact.keyNumber));
  Press(*registration, "OkBtn");
  std::vector<std::string> boxes;
  QWidget* view = AwaitCertificateView(&boxes);
  ASSERT_NE(view, nullptr) << ui_test::Joined(boxes);
  ASSERT_EQ(boxes.size(), 2u) << ui_test::Joined(boxes);
  EXPECT_TRUE(Says(boxes[0], "BAS0047"));
  EXPECT_TRUE(Says(boxes[1], "BAS0101"));
  const std::optional<hostsim::BankKeyRecord> bank =
      hostsim::BankKey(host_->host(), contact.keyNumber);
  ASSERT_TRUE(bank.has_value());
  EXPECT_EQ(bank->state, "FRMINIDNL");
  EXPECT_EQ(ReadFile(KeyFolder() + "certificate.der"), bank->issued.signing);
  EXPECT_EQ(ReadFile(KeyFolder() + "encryption_certificate.der"), bank->issued.encryption);
  // The view shows the certificate the bank's authority issued to the key.
  const std::string general =
      qobject_cast<QPlainTextEdit*>(Child(*view, "NormalMo"))->toPlainText().toStdString();
  EXPECT_NE(general.find("QV Test Bank Root"), std::string::npos) << general;
  EXPECT_NE(general.find(contact.keyNumber), std::string::npos) << general;
  CloseCertificateView(*view);
  EXPECT_EQ(hostsim::AccountChanges(host_->host()),
            (std::vector<std::string>{"QVCODCHK", "QVCODCHK"}));
  EXPECT_TRUE(RanOnItsCallersThread("TNewKeyRegistrationFrm"));
}

// The renewal of a key's certificate through the certificate view: the status query tells the
// downloaded certificate's state; the renewal, its two questions answered with OK, is accepted by
// the bank and waits for its approval, so a second renewal is refused with the state's message;
// approved, the download writes the renewed certificates into the key, and the view of the next
// key-PIN login shows the renewed certificate.
TEST_P(AccountDialogsTest, ARenewedCertificateIsDownloadedAndShown) {
  const std::string number = "KEY0088";
  const std::string pki = qvtest::modules::kTestPkiFolder;
  InsertKey(number, "--double-cert --issuer " + pki + "root --issuer-pin-file " + pki + "pin");
  const std::string issued = ReadFile(KeyFolder() + "certificate.der");
  hostsim::RegisterIssuedKey(host_->host(), number, issued);
  StartService();
  const hostsim::TestUser& user = hostsim::TestUsers().front();
  ASSERT_TRUE(LogIn(user)) << host_->LogText();
  host_->LogOut(user.loginName);

  QWidget* view = ViewCertificateWithTheKey();
  ASSERT_NE(view, nullptr);
  const std::string before = Details(*view);
  const auto state = [this](QWidget& shown) {
    const std::vector<std::string> boxes = PressForBoxes(shown, "StatusBtn", 1);
    return boxes.empty() ? std::string() : boxes[0];
  };
  EXPECT_EQ(state(*view), reinterpret_cast<const char*>(u8"签发已下载"));

  const std::vector<std::string> renewal = PressForBoxes(*view, "RenewBtn", 3);
  ASSERT_EQ(renewal.size(), 3u);
  EXPECT_TRUE(Says(renewal[0], "BAS0033"));
  EXPECT_TRUE(Says(renewal[1], "BAS0042"));
  EXPECT_TRUE(Says(renewal[2], "BAS0045"));
  EXPECT_EQ(state(*view), reinterpret_cast<const char*>(u8"证书更新中"));
  // A second renewal while the first waits for the approval: refused by the state, nothing sent.
  const auto renewals = [this] {
    size_t count = 0;
    for (const auto& request : hostsim::CertificateRequests(host_->host())) {
      count += request.code == 2017 ? 1 : 0;
    }
    return count;
  };
  EXPECT_EQ(renewals(), 1u);
  const std::vector<std::string> refused = PressForBoxes(*view, "RenewBtn", 2);
  ASSERT_EQ(refused.size(), 2u);
  EXPECT_TRUE(Says(refused[1], "BAS0083")) << refused[1];
  EXPECT_EQ(renewals(), 1u);

  // Approved: the download writes the renewed certificates into the key.
  const std::optional<hostsim::BankKeyRecord> bank = ApproveAndDownload(*view, number);
  ASSERT_TRUE(bank.has_value());
  EXPECT_EQ(bank->state, "FRMUPTDNL");
  EXPECT_NE(bank->issued.signing, issued);
  EXPECT_EQ(ReadFile(KeyFolder() + "certificate.der"), bank->issued.signing);
  EXPECT_EQ(ReadFile(KeyFolder() + "encryption_certificate.der"), bank->issued.encryption);
  CloseCertificateView(*view);
  EXPECT_TRUE(RanOnItsCallersThread("TCertViewFrm"));

  // The next login's view shows the renewed certificate.
  view = ViewCertificateWithTheKey();
  ASSERT_NE(view, nullptr);
  EXPECT_NE(Details(*view), before);
  EXPECT_EQ(state(*view), reinterpret_cast<const char*>(u8"更新已下载"));
  CloseCertificateView(*view);
  EXPECT_EQ(SecretsFound({kPin}), std::vector<std::string>{});
}

// The certificate login of the window's login command: the dialog offers the key's user, whom the
// bank logs in. Then a key that the bank has not yet tied to the user: the bank asks for the
// company administrator's approval, and the contact tip says so over the login dialog.
TEST_P(AccountDialogsTest, TheCertificateLoginAndTheContactTipOfAKeyAwaitingApproval) {
  const hostsim::TestUser& user = hostsim::TestUsers()[3];  // tied to KEY0077, status "A"
  const hostsim::TestUser* keyUser = hostsim::FindUser("hskey01");
  ASSERT_NE(keyUser, nullptr);
  InsertKeyOfTheBank(keyUser->keyNumber);
  StartService();
  Click(form_->ToolButtonLogin);
  QWidget* login = Await("OnlineLoginFrm", "ExitBtn");
  ASSERT_NE(login, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return Child(*login, "IccPwdEd")->isVisible(); }))
      << "a key is inserted: certificate mode";
  auto* names = qobject_cast<QComboBox*>(Child(*login, "LgnNamCbx"));
  ASSERT_NE(names, nullptr);
  EXPECT_TRUE(PumpUntil([&] { return names->currentText().toStdString() == keyUser->loginName; }))
      << "the key's user is offered";
  Type(*login, "LgnPwdEd", keyUser->typedPassword);
  Type(*login, "IccPwdEd", kPin);
  Press(*login, "LoginBtn");
  std::vector<std::string> loginBoxes;
  EXPECT_TRUE(AnswerBoxesUntil(
      [&] {
        return host_->form().Sessions().Contains(keyUser->loginName) &&
               ShownWindow("OnlineLoginFrm") == nullptr;
      },
      &loginBoxes))
      << ui_test::Joined(loginBoxes);
  EXPECT_EQ(loginBoxes, std::vector<std::string>{});
  host_->LogOut(keyUser->loginName);

  InsertKeyOfTheBank(user.keyNumber);
  // The login button's handler ends once more.
  const auto loginClicks = [this] {
    size_t count = 0;
    for (const auto& step : recorder_->Steps()) {
      count += step.form == "TOnlineLoginFrm" && step.handler == "LoginBtnClick" ? 1 : 0;
    }
    return count;
  };
  const size_t clicksBefore = loginClicks();
  const auto loginEnded = [&] { return loginClicks() > clicksBefore; };
  Click(form_->ToolButtonLogin);
  QWidget* dialog = Await("OnlineLoginFrm", "ExitBtn");
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return Child(*dialog, "IccPwdEd")->isVisible(); }))
      << "a key is inserted: certificate mode";
  Check(*dialog, "online_login_key");
  Type(*dialog, "LgnPwdEd", user.typedPassword);
  Type(*dialog, "IccPwdEd", kPin);
  Press(*dialog, "LoginBtn");
  QWidget* tip = Await("ContactTipFrm", "OkBtn");
  ASSERT_NE(tip, nullptr);
  auto* note = qobject_cast<QLabel*>(Child(*tip, "NoteLb"));
  ASSERT_NE(note, nullptr);
  EXPECT_NE(note->text().toStdString().find(user.userName + "(" + user.loginName + ")"),
            std::string::npos)
      << note->text().toStdString();
  Check(*tip, "contact_tip");
  Press(*tip, "OkBtn");
  // The login waits for the approval: its button's handler ends without a user and without a box
  // (the tip said it all), the dialog stays.
  std::vector<std::string> boxes;
  EXPECT_TRUE(AnswerBoxesUntil(
      [&] { return ShownWindow("ContactTipFrm") == nullptr && loginEnded(); }, &boxes));
  EXPECT_EQ(boxes, std::vector<std::string>{}) << "boxes after the tip";
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_FALSE(host_->form().Sessions().Contains(user.loginName));
  RanOnItsCallersThread("TContactTipFrm");
  ASSERT_TRUE(PumpUntil([&] { return Child(*dialog, "ExitBtn")->isEnabled(); }));
  Press(*dialog, "ExitBtn");
  EXPECT_TRUE(PumpUntil([] { return ShownWindow("OnlineLoginFrm") == nullptr; }));
}

INSTANTIATE_TEST_SUITE_P(Languages, AccountDialogsTest,
                         ::testing::Values("Simplified Chinese", "English"), [](const auto& info) {
                           return info.param == "English" ? "English" : "Chinese";
                         });

// A Traditional Chinese installation against the demo bank, which writes its refusal in code page
// 936 as a bank host does: the box reads it in traditional characters, and once the dialog is
// left the system log holds the same text in the manager's code page, the one of its own lines.
using TraditionalRefusalTest = AccountDialogsTest;

TEST_P(TraditionalRefusalTest, TheBanksRefusalReadsInTheBoxAndTheSystemLog) {
  StartService();
  const hostsim::TestUser& user = hostsim::TestUsers().front();
  Click(form_->ToolButtonLogin);
  QWidget* dialog = Await("OnlineLoginFrm", "ExitBtn");
  ASSERT_NE(dialog, nullptr) << host_->LogText();
  Type(*dialog, "LgnNamCbx", user.loginName);
  Type(*dialog, "LgnPwdEd", "Wrong#2026");
  const std::string refusal = hostsim::RefusalUtf8(hostsim::BankLanguage::kTraditionalChinese,
                                                   hostsim::BankRefusal::kLoginRefused);
  const std::string box = PressForBox(*dialog, "LoginBtn");
  EXPECT_NE(box.find(refusal), std::string::npos) << box;
  Press(*dialog, "ExitBtn");
  EXPECT_TRUE(PumpUntil([] { return ShownWindow("OnlineLoginFrm") == nullptr; }));

  const std::string logged =
      platform::ConvertText(refusal, platform::kCodePageUtf8, platform::kCodePageGbk);
  const auto holdsTheRefusal = [&] {
    for (const std::string& line : SysLog()) {
      if (line.find(logged) != std::string::npos) return true;
    }
    return false;
  };
  const bool found = PumpUntil(holdsTheRefusal, 10s);
  std::string log;
  for (const std::string& line : SysLog()) {
    log += platform::ConvertText(line, platform::kCodePageGbk, platform::kCodePageUtf8) + "\n";
  }
  EXPECT_TRUE(found) << log;
}

INSTANTIATE_TEST_SUITE_P(Traditional, TraditionalRefusalTest,
                         ::testing::Values("Traditional Chinese"),
                         [](const auto&) { return "Traditional"; });

}  // namespace
