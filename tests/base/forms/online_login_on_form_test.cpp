// The online login on its real form (libQVBaseForms.so's layout and host, offscreen): the logic
// that the memory view runs gives the same answers on the form's view; the road from the form
// through the logic to the engine, run on a login's thread with the user at the GUI; Enter logs
// in; closing cancels; credentials handed over without a window keep the dialog off the screen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/base_module.h"
#include "base/dialogs/dialog_runners.h"
#include "base/dialogs/online_login_form.h"
#include "base/forms/dialog_layout.h"
#include "base/forms/dialog_window.h"
#include "base/scramble_password.h"
#include "dialog_fixture.h"
#include "forms/form_host.h"
#include "forms/vcl_forms/component_form_view.h"
#include "forms_without_texts.h"
#include "framework/system/manager_helpers.h"
#include "offscreen_environment.h"
#include "qvplatform/login_dialogs.h"
#include "spy_form_host.h"
#include "vcl/edits.h"
#include "vcl/lists.h"

namespace dialogs_test {
namespace {

using forms_test::Click;
using forms_test::NoEvents;
using forms_test::OnWorker;
using forms_test::SpyFormHost;
using forms_test::Type;
using forms_test::WidgetOf;
using vcl::test_support::When;

constexpr char kPassword[] = "Pw7x!secret";

class OnlineLoginOnFormTest : public DialogTest {
 protected:
  OnlineLoginOnFormTest() {
    engine_->loginNames = {"amy", "bob"};
    WriteAppRegistryMap("User", {{"LoginName", "bob"}, {"CertLogin", "N"}});
    // A user number of its own: no login name change after the login.
    engine_->onLogin = [this] { User().SetUserNo("U0001"); };
    forms::InstallFormHost(host_);
  }
  ~OnlineLoginOnFormTest() override { forms::InstallFormHost(previous_host_); }

  // The user at the login form, once it shows: what act does on it.
  void WhenShown(std::function<void(vcl::TForm&)> act) {
    // InitForm enables the buttons once the login is prepared, Exit last.
    When(
        [this] {
          vcl::TForm* window = host_->Open("OnlineLoginFrm");
          return window != nullptr && WidgetOf(*window, "ExitBtn")->isEnabled();
        },
        [this, act = std::move(act)] { act(*host_->Open("OnlineLoginFrm")); });
  }

  std::optional<int> RunOnWorker(std::string& resultText) {
    return OnWorker<int>([&resultText] { return base::RunOnlineLoginDialog(0, resultText); });
  }

  forms_test::FormsWithoutTexts texts_;
  std::shared_ptr<SpyFormHost> host_ = std::make_shared<SpyFormHost>();
  std::shared_ptr<forms::FormHost> previous_host_ = forms::InstalledFormHost();
};

// What a run of the logic shows and sends, to compare the two views.
struct Outcome {
  std::string proposed;
  std::vector<std::string> names;
  std::string focus_after_init;
  std::string mode;
  bool pin_visible = true;
  std::vector<std::string> boxes;
  std::string focus_after_refusal;
  int result = forms::kModalNone;
  base::LoginRecord sent;
  bool operator==(const Outcome&) const = default;
};

TEST_F(OnlineLoginOnFormTest, TheLogicRunsUnchangedOnTheRealForm) {
  // The same steps on a view: prepared, a login without a password, then with one.
  const auto run = [this](forms::FormView& view, const std::function<void()>& typePassword) {
    User().SetStatus(0);
    ClearBoxes();
    Outcome outcome;
    base::TOnlineLoginFrm logic(view, 0);
    logic.InitForm();
    outcome.proposed = view.Text("LgnNamCbx");
    outcome.names = view.Items("LgnNamCbx");
    outcome.focus_after_init = view.ActiveControl();
    outcome.mode = view.Text("LgnTyp");
    outcome.pin_visible = view.Visible("IccPwdEd");
    logic.LoginBtnClick("LoginBtn");
    outcome.focus_after_refusal = view.ActiveControl();
    typePassword();
    logic.LoginBtnClick("LoginBtn");
    outcome.boxes = Boxes();
    outcome.result = logic.ModalResult();
    outcome.sent = engine_->lastLogin;
    return outcome;
  };

  const Outcome inMemory = run(view_, [this] { view_.SetText("LgnPwdEd", kPassword); });
  NoEvents events;
  vcl::TForm* form = base_forms::MakeDialogWindow(base_forms::OnlineLoginLayout(), events);
  auto& password = dynamic_cast<vcl::TQVGuardEdit&>(*form->FindComponent("LgnPwdEd"));
  forms::ComponentFormView formView(*form);
  const Outcome onForm = run(formView, [&password] { password.SetValue(u"Pw7x!secret"); });

  EXPECT_EQ(onForm.proposed, "bob");
  EXPECT_EQ(onForm.focus_after_init, "LgnPwdEd");
  EXPECT_FALSE(onForm.pin_visible);
  EXPECT_EQ(onForm.boxes, std::vector<std::string>{"BAS0011"});
  EXPECT_EQ(onForm.result, forms::kModalOk);
  EXPECT_EQ(onForm.sent.at("LGNPWD"), base::ScramblePassword(kPassword));
  EXPECT_TRUE(onForm == inMemory);
  // What the logic did shows on the real controls.
  EXPECT_EQ(dynamic_cast<vcl::TQVComboBoxEx&>(*form->FindComponent("LgnNamCbx")).ItemIndex(), 1);
  EXPECT_EQ(password.MaxLength(), 20);
  EXPECT_EQ(form->Height(), 170);
  EXPECT_EQ(form->ModalResult(), vcl::mrOk);
  vcl::Free(form);
}

TEST_F(OnlineLoginOnFormTest, TheRoadGoesFromTheFormThroughTheLogicToTheEngine) {
  // The user first presses Login without a password, then types it and presses Login again.
  WhenShown([this](vcl::TForm& window) {
    Click(window, "LoginBtn");
    When([this] { return Boxes().size() == 1; },
         [&window] {
           Type(window, "LgnPwdEd", kPassword);
           Click(window, "LoginBtn");
         });
  });
  std::string resultText = "unset";
  EXPECT_EQ(RunOnWorker(resultText), forms::kModalOk);
  EXPECT_EQ(resultText, "");
  EXPECT_EQ(Boxes(), std::vector<std::string>{"BAS0011"});
  EXPECT_EQ(engine_->Count("Login"), 1);
  EXPECT_EQ(engine_->lastLogin.at("LGNNAM"), "bob");
  EXPECT_EQ(engine_->lastLogin.at("LGNPWD"), base::ScramblePassword(kPassword));
  EXPECT_EQ(User().GetStatus(), base::kStatusOnline);
  EXPECT_TRUE(dialogs_->onlinePrompts().empty()) << "no prompt structure on this road";
}

TEST_F(OnlineLoginOnFormTest, EnterInThePasswordFieldLogsIn) {
  WhenShown([](vcl::TForm& window) {
    Type(window, "LgnPwdEd", kPassword);
    QTest::keyClick(WidgetOf(window, "LgnPwdEd"), Qt::Key_Return);
  });
  std::string resultText;
  EXPECT_EQ(RunOnWorker(resultText), forms::kModalOk);
  EXPECT_EQ(engine_->lastLogin.at("LGNPWD"), base::ScramblePassword(kPassword));
}

TEST_F(OnlineLoginOnFormTest, ClosingTheFormCancelsTheLogin) {
  WhenShown([](vcl::TForm& window) { Click(window, "ExitBtn"); });
  std::string resultText;
  EXPECT_EQ(RunOnWorker(resultText), forms::kModalCancel);
  EXPECT_EQ(resultText, "BAS0069");
  EXPECT_EQ(engine_->Count("Login"), 0);
  EXPECT_EQ(engine_->Count("ReleaseEnvelopeAndChannel"), 1);
}

TEST_F(OnlineLoginOnFormTest, ClosingTheFormAfterAFailureEndsTheLoginWithThatFailure) {
  // The route cannot be made (a proxy whose port is not a number): its box, then the operator
  // leaves the dialog. The login fails with that text, which its caller logs.
  const std::string failure = "SDKM288 proxy port ;a";
  engine_->routeFailure = failure;
  WhenShown([this](vcl::TForm& window) {
    Type(window, "LgnPwdEd", kPassword);
    Click(window, "LoginBtn");
    When([this] { return Boxes().size() == 1; }, [&window] { Click(window, "ExitBtn"); });
  });
  std::string resultText;
  EXPECT_EQ(RunOnWorker(resultText), forms::kModalAbort);
  EXPECT_EQ(resultText, failure);
  EXPECT_EQ(Boxes(), std::vector<std::string>{failure});
  EXPECT_EQ(engine_->Count("Login"), 0);
}

TEST_F(OnlineLoginOnFormTest, CredentialsHandedOverKeepTheDialogOffTheScreen) {
  // The operator's --login: the headless seam holds the credentials for this one dialog.
  auto headless = std::make_shared<platform::HeadlessLoginDialogs>();
  headless->HandOnlineLogin({"amy", kPassword, "", false});
  const std::shared_ptr<platform::LoginDialogs> scripted = platform::InstallLoginDialogs(headless);
  std::string resultText;
  EXPECT_EQ(base::RunOnlineLoginDialog(0, resultText), forms::kModalOk);
  platform::InstallLoginDialogs(scripted);
  EXPECT_TRUE(host_->Fired().empty()) << "no form was shown";
  EXPECT_EQ(engine_->lastLogin.at("LGNNAM"), "amy");
}

}  // namespace
}  // namespace dialogs_test
