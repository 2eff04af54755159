// The fixture of the operator tests of the base module's login and account dialogs: the window
// against the simulated bank host, with a recording form host around the window's own (the thread
// each dialog and its handlers ran on, and the host requests each handler made), and the
// operator's steps through the dialogs: a menu command, a dialog awaited, boxes answered, a key
// inserted, the certificate view opened with the key's PIN. GUI thread.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "dialog_operator.h"
#include "forms/form_host.h"
#include "framework_log_text.h"
#include "hostsim/server/host_server.h"
#include "hostsim/transactions/certificate_transactions.h"
#include "installation/built_paths.h"
#include "main_window_fixture.h"
#include "test_key.h"
#include "vcl/menus.h"

namespace ui_test {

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
      const int before = host.bank_.Posts();
      inner.Fire(handler, sender);
      host.Record(dialog, form, handler, static_cast<size_t>(host.bank_.Posts() - before));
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

  // A command of the window's menus, as the operator chooses it.
  void Choose(const char* item) {
    auto* command = dynamic_cast<vcl::TMenuItem*>(form_->FindComponent(item));
    ASSERT_NE(command, nullptr) << item;
    ASSERT_TRUE(command->Enabled()) << item;
    command->Click();
  }

  // The dialog of that name once it shows and its control is enabled (its start has run).
  QWidget* Await(const std::string& name, const char* ready) {
    return ui_test::AwaitDialog(name, ready);
  }

  // Presses the button and answers the box it brings with OK; the box's text.
  std::string PressForBox(QWidget& window, const char* control) {
    const std::shared_ptr<const std::string> text = ui_test::AnswerNextBoxText("OK");
    Press(window, control);
    PumpUntil([&] { return !text->empty(); }, ui_test::kAnswerLimit);
    return *text;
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

  void InsertKey(const std::string& number, const std::string& options = "") {
    ui_test::InsertTestKey(host_->installation(), number, options);
  }

  std::string KeyFolder() { return ui_test::TestKeyFolder(host_->installation()); }

  // A key whose certificate the bank's authority (the test PKI's root) issued.
  void InsertKeyOfTheBank(const std::string& number) {
    const std::string pki = qvtest::modules::kTestPkiFolder;
    InsertKey(number, "--issuer " + pki + "root --issuer-pin-file " + pki + "pin");
  }

  std::string KeyApplication() { return ui_test::TestKeyApplication(host_->installation()); }

  static std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // The certificate view once the key-PIN login's button was pressed (every box on the way
  // answered with OK and kept in boxes): shown with its certificate, or null.
  QWidget* AwaitCertificateView(std::vector<std::string>* boxes) {
    QWidget* view = nullptr;
    const bool shown = AnswerBoxesUntil(
        [&] {
          view = ShownWindow("CertViewFrm");
          auto* general =
              view != nullptr ? qobject_cast<QPlainTextEdit*>(Child(*view, "NormalMo")) : nullptr;
          return general != nullptr && !general->toPlainText().isEmpty() &&
                 Child(*view, "OkBtn")->isEnabled();
        },
        boxes);
    return shown ? view : nullptr;
  }

  // The certificate view of the window's command after a key-PIN login with the test key's PIN.
  QWidget* ViewCertificateWithTheKey() {
    Choose("menuViewCert");
    QWidget* login = Await("OfflineLoginFrm", "LoginBtn");
    if (login == nullptr) return nullptr;
    Type(*login, "IccPwdEd", kTestKeyPin);
    Press(*login, "LoginBtn");
    std::vector<std::string> boxes;
    QWidget* view = AwaitCertificateView(&boxes);
    EXPECT_NE(view, nullptr) << ui_test::Joined(boxes);
    return view;
  }

  // The certificate view closed with its OK button, and the command's end.
  void CloseCertificateView(QWidget& view) {
    Press(view, "OkBtn");
    EXPECT_TRUE(PumpUntil([] { return ShownWindow("CertViewFrm") == nullptr; }));
    AwaitCommandEnd();
  }

  // The bank approves the key's certificates and the view's download writes them into the key:
  // the download's box says BAS0047. The bank's record of the key afterwards.
  std::optional<hostsim::BankKeyRecord> ApproveAndDownload(QWidget& view,
                                                           const std::string& number) {
    EXPECT_TRUE(hostsim::ApproveKeyCertificate(host_->host(), number));
    const std::vector<std::string> downloaded = PressForBoxes(view, "DownloadBtn", 1);
    EXPECT_EQ(downloaded.size(), 1u);
    for (const std::string& box : downloaded) EXPECT_TRUE(Says(box, "BAS0047")) << box;
    return hostsim::BankKey(host_->host(), number);
  }

  // The rows of the view's detail list (field, value), one a line, once they are filled.
  static std::string Details(QWidget& view) {
    auto* list = qobject_cast<QTreeWidget*>(Child(view, "DetailLview"));
    if (list == nullptr) return std::string();
    PumpUntil([list] {
      for (int i = 0; i < list->topLevelItemCount(); ++i) {
        if (list->topLevelItem(i)->text(0).isEmpty()) return false;
      }
      return list->topLevelItemCount() > 0;
    });
    std::string text;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
      text += list->topLevelItem(i)->text(0).toStdString() + " " +
              list->topLevelItem(i)->text(1).toStdString() + "\n";
    }
    return text;
  }

  // The texts of the boxes the button brings, each answered with OK, until count came.
  std::vector<std::string> PressForBoxes(QWidget& window, const char* control, size_t count) {
    std::vector<std::string> boxes;
    Press(window, control);
    EXPECT_TRUE(AnswerBoxesUntil([&] { return boxes.size() >= count; }, &boxes))
        << ui_test::Joined(boxes);
    return boxes;
  }

  // Answers every box that comes up with OK while done does not hold (the texts kept in
  // order). A box runs its own loop inside the GUI's: the answer comes from a timer of it.
  bool AnswerBoxesUntil(const std::function<bool()>& done, std::vector<std::string>* texts) {
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [texts] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr || !box->isVisible()) return;
      if (texts != nullptr) texts->push_back(box->text().toStdString());
      if (QAbstractButton* ok = box->button(QMessageBox::Ok)) {
        ok->click();
      } else {
        box->reject();
      }
    });
    answer.start(50);
    return PumpUntil(done);
  }

  // Where a secret typed into the dialogs can be found afterwards: any file of the installation
  // in the clear (the logs, the traces, the settings; the key store holds none in the clear),
  // and the entries of the framework's log, deciphered. Empty when none holds one.
  std::vector<std::string> SecretsFound(const std::vector<std::string>& secrets) {
    std::vector<std::string> found;
    const auto search = [&](const std::string& text, const std::string& where) {
      for (const std::string& secret : secrets) {
        if (text.find(secret) != std::string::npos) found.push_back(secret + " in " + where);
      }
    };
    for (const auto& file :
         std::filesystem::recursive_directory_iterator(host_->installation().root())) {
      if (!file.is_regular_file()) continue;
      std::ifstream in(file.path(), std::ios::binary);
      search(std::string(std::istreambuf_iterator<char>(in), {}), file.path().string());
    }
    search(FrameworkLog(), "the framework's log");
    return found;
  }

  // The entries of the framework's log, deciphered, one a line.
  static std::string FrameworkLog() { return ui_test::FrameworkLogText(); }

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

}  // namespace ui_test
