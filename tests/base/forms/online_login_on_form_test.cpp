// The online login's logic on a real form of the component layer (offscreen): the logic that the
// memory view runs, unchanged, gives the same answers on the form's view; and the road through
// RunOnlineLoginDialog with a form host: the form's events go to the logic, the logic calls the
// engine, and no login prompt is asked.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/base_module.h"
#include "base/dialogs/dialog_runners.h"
#include "base/dialogs/online_login_form.h"
#include "base/scramble_password.h"
#include "dialog_fixture.h"
#include "forms/form_host.h"
#include "forms/vcl_forms/component_form_view.h"
#include "forms/vcl_forms/template_frm.h"
#include "forms_without_texts.h"
#include "framework/system/manager_helpers.h"
#include "offscreen_environment.h"
#include "placed_control.h"
#include "vcl/edits.h"
#include "vcl/lists.h"
#include "vcl/std_controls.h"

namespace dialogs_test {
namespace {

using vcl::test_support::Later;
using vcl::test_support::PlacedControl;

constexpr char kPassword[] = "Pw7x!secret";

// The online login form as a widget layer makes it: its controls under the names the logic uses,
// LoginBtn the default button, and its events firing the logic's handlers by name.
class TTestOnlineLoginFrm : public forms::TTemplateFrm {
  VCL_CLASS(TTestOnlineLoginFrm, TTemplateFrm)

 public:
  TTestOnlineLoginFrm(vcl::TComponent* owner, forms::FormEvents* events)
      : TTemplateFrm(owner), events_(events) {
    SetName("OnlineLoginFrm");
    LgnTyp = PlacedControl<vcl::TQVLabel>(*this, "LgnTyp", 20, 10);
    LgnNamCbx = PlacedControl<vcl::TQVComboBoxEx>(*this, "LgnNamCbx", 20, 40);
    LgnPwdEd = PlacedControl<vcl::TQVGuardEdit>(*this, "LgnPwdEd", 20, 70);
    IccPwdLb = PlacedControl<vcl::TQVLabel>(*this, "IccPwdLb", 20, 100);
    IccPwdEd = PlacedControl<vcl::TQVGuardEdit>(*this, "IccPwdEd", 20, 100);
    lbFingerPrintTip = PlacedControl<vcl::TQVLabel>(*this, "lbFingerPrintTip", 20, 130);
    LoginBtn = PlacedControl<vcl::TQVButton>(*this, "LoginBtn", 20, 160);
    LoginBtn->SetDefault(true);
    ExitBtn = PlacedControl<vcl::TQVButton>(*this, "ExitBtn", 20, 190);
    Bind(LgnTyp->OnClick, "LgnTypClick");
    Bind(LoginBtn->OnClick, "LoginBtnClick");
    Bind(ExitBtn->OnClick, "ExitBtnClick");
  }

  void InitForm() override {
    if (events_ != nullptr) events_->Fire("InitForm", "");
    if (after_init) after_init(*this);
  }

  // What the user does once the form has started.
  std::function<void(TTestOnlineLoginFrm&)> after_init;

  vcl::TQVLabel* LgnTyp;
  vcl::TQVComboBoxEx* LgnNamCbx;
  vcl::TQVGuardEdit* LgnPwdEd;
  vcl::TQVLabel* IccPwdLb;
  vcl::TQVGuardEdit* IccPwdEd;
  vcl::TQVLabel* lbFingerPrintTip;
  vcl::TQVButton* LoginBtn;
  vcl::TQVButton* ExitBtn;

 private:
  void Bind(vcl::TNotifyEvent& event, const char* handler) {
    event = [this, handler](vcl::TObject* sender) {
      const auto* control = dynamic_cast<vcl::TComponent*>(sender);
      if (events_ != nullptr) events_->Fire(handler, control ? control->Name() : std::string());
    };
  }

  forms::FormEvents* events_;
};

// The host of a process with the component layer, which makes the one form it knows.
class TestFormHost final : public forms::FormHost {
 public:
  std::optional<int> ShowModal(const std::string& name, uint64_t,
                               forms::FormEvents& events) override {
    asked.push_back(name);
    if (name != knows) return std::nullopt;
    auto* form = vcl::Create<TTestOnlineLoginFrm>(nullptr, &events);
    forms::ComponentFormView view(*form);
    events.Attach(view);
    form->after_init = user;
    // A road that never ends the dialog fails the test instead of hanging it.
    auto open = std::make_shared<bool>(true);
    Later(
        [form, open] {
          if (*open) form->SetModalResult(vcl::mrAbort);
        },
        std::chrono::seconds(20));
    const int result = form->ShowModal();
    *open = false;
    vcl::Free(form);
    return result;
  }

  std::string knows = "TOnlineLoginFrm";
  std::function<void(TTestOnlineLoginFrm&)> user;
  std::vector<std::string> asked;
};

class OnlineLoginOnFormTest : public DialogTest {
 protected:
  OnlineLoginOnFormTest() {
    engine_->loginNames = {"amy", "bob"};
    WriteAppRegistryMap("User", {{"LoginName", "bob"}, {"CertLogin", "N"}});
  }
  ~OnlineLoginOnFormTest() override { forms::InstallFormHost(previous_host_); }

  forms_test::FormsWithoutTexts texts_;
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
  auto* form = vcl::Create<TTestOnlineLoginFrm>(nullptr, nullptr);
  forms::ComponentFormView formView(*form);
  const Outcome onForm = run(formView, [form] { form->LgnPwdEd->SetValue(u"Pw7x!secret"); });

  EXPECT_EQ(onForm.proposed, "bob");
  EXPECT_EQ(onForm.focus_after_init, "LgnPwdEd");
  EXPECT_FALSE(onForm.pin_visible);
  EXPECT_EQ(onForm.boxes, std::vector<std::string>{"BAS0011"});
  EXPECT_EQ(onForm.result, forms::kModalOk);
  EXPECT_EQ(onForm.sent.at("LGNPWD"), base::ScramblePassword(kPassword));
  EXPECT_TRUE(onForm == inMemory);
  // What the logic did shows on the real controls.
  EXPECT_EQ(form->LgnNamCbx->ItemIndex(), 1);
  EXPECT_EQ(form->LgnPwdEd->MaxLength(), 20);
  EXPECT_EQ(form->Height(), 170);
  EXPECT_EQ(form->ModalResult(), vcl::mrOk);
  vcl::Free(form);
}

TEST_F(OnlineLoginOnFormTest, TheRoadGoesFromTheFormThroughTheLogicToTheEngine) {
  auto host = std::make_shared<TestFormHost>();
  forms::InstallFormHost(host);
  // The user first presses Login without a password, then types it and presses Login again.
  host->user = [](TTestOnlineLoginFrm& form) {
    Later([&form] {
      form.LoginBtn->Click();
      form.LgnPwdEd->SetValue(u"Pw7x!secret");
      form.LoginBtn->Click();
    });
  };
  std::string resultText = "unset";
  EXPECT_EQ(base::RunOnlineLoginDialog(0, resultText), forms::kModalOk);
  EXPECT_EQ(resultText, "");
  // The scripted engine leaves the user number equal to the login name: after the login the host
  // is asked for the login name change too (a form it does not make).
  EXPECT_EQ(host->asked, (std::vector<std::string>{"TOnlineLoginFrm", "TModifyLoginNameFrm"}));
  EXPECT_EQ(Boxes(), std::vector<std::string>{"BAS0011"});
  EXPECT_EQ(engine_->Count("Login"), 1);
  EXPECT_EQ(engine_->lastLogin.at("LGNNAM"), "bob");
  EXPECT_EQ(engine_->lastLogin.at("LGNPWD"), base::ScramblePassword(kPassword));
  EXPECT_EQ(User().GetStatus(), base::kStatusOnline);
  EXPECT_TRUE(dialogs_->onlinePrompts().empty()) << "no prompt structure on this road";
}

TEST_F(OnlineLoginOnFormTest, ClosingTheFormCancelsTheLogin) {
  auto host = std::make_shared<TestFormHost>();
  forms::InstallFormHost(host);
  host->user = [](TTestOnlineLoginFrm& form) { Later([&form] { form.ExitBtn->Click(); }); };
  std::string resultText;
  EXPECT_EQ(base::RunOnlineLoginDialog(0, resultText), forms::kModalCancel);
  EXPECT_EQ(resultText, "BAS0069");
  EXPECT_EQ(engine_->Count("Login"), 0);
  EXPECT_EQ(engine_->Count("ReleaseEnvelopeAndChannel"), 1);
}

TEST_F(OnlineLoginOnFormTest, AHostWithoutTheFormLeavesTheDialogWithoutWidgets) {
  auto host = std::make_shared<TestFormHost>();
  forms::InstallFormHost(host);
  host->knows = "TOtherFrm";
  dialogs_->OnlineLogins().push_back({"amy", kPassword, "", false});
  std::string resultText;
  EXPECT_EQ(base::RunOnlineLoginDialog(0, resultText), forms::kModalOk);
  EXPECT_EQ(host->asked, (std::vector<std::string>{"TOnlineLoginFrm", "TModifyLoginNameFrm"}));
  EXPECT_EQ(dialogs_->onlinePrompts().size(), 1u);
  EXPECT_EQ(engine_->lastLogin.at("LGNNAM"), "amy");
}

}  // namespace
}  // namespace dialogs_test
