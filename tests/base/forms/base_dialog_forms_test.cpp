// The base module's dialogs on their real forms (libQVBaseForms.so's host, offscreen): every
// form holds its dialog's controls with their classes and tab order; a dialog run on a worker
// thread (a login's session thread) runs its handlers and host calls there while its widgets
// live on the GUI thread, is modal over nothing of the GUI thread, and a second worker's dialog
// opens beside it; Enter logs in or moves on; secure fields never echo and are emptied; the
// login's locks are given back while the dialog waits and held in its steps.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "base/dialogs/dialog_runners.h"
#include "base/forms/dialog_layout.h"
#include "base/forms/dialog_window.h"
#include "dialog_fixture.h"
#include "forms/form_host.h"
#include "forms/form_logic.h"
#include "forms/vcl_forms/base_template_frm.h"
#include "forms/vcl_forms/form_base_settings.h"
#include "forms_without_texts.h"
#include "framework/resources/resource_databases.h"
#include "installation/built_paths.h"
#include "offscreen_environment.h"
#include "qvplatform/login_dialog_forms.h"
#include "qvplatform/registry.h"
#include "qvplatform/threads.h"
#include "spy_form_host.h"
#include "vcl/edits.h"

namespace dialogs_test {
namespace {

using forms_test::Click;
using forms_test::NoEvents;
using forms_test::OnWorker;
using forms_test::SpyFormHost;
using forms_test::Type;
using forms_test::WidgetOf;

// The published controls of each dialog and their classes, and the order the user tabs through
// its fields and buttons.
struct FormControls {
  // The class name of the form, used both to look up its layout and to check the window that is
  // built from it.
  const char* form;
  // Control name to class name. Each entry must exist in the window, but controls beyond these are
  // not reported, and the order here means nothing.
  std::map<std::string, std::string> classes;
  // The order of this list does matter: it is compared with the tab stops met in the window.
  std::vector<std::string> tab_order;
};

// Written out by hand instead of being derived from the layouts, so a renamed control, a changed
// class or a moved field fails until this table is changed too. The static table is built once,
// and the returned reference stays valid for the whole run.
const std::vector<FormControls>& PartsControls() {
  static const std::vector<FormControls> kForms = {
      {"TOnlineLoginFrm",
       {{"LgnTyp", "TQVLabel"},
        {"FingerImg", "TQVImage"},
        {"LoginBtn", "TQVSpeedButton"},
        {"ExitBtn", "TQVSpeedButton"},
        {"LgnNamLb", "TQVLabel"},
        {"LgnPwdLb", "TQVLabel"},
        {"IccPwdLb", "TQVLabel"},
        {"LgnNamCbx", "TQVComboBoxEx"},
        {"LgnPwdEd", "TQVGuardEdit"},
        {"IccPwdEd", "TQVGuardEdit"},
        {"btnCommConfig", "TQVSpeedButton"},
        {"lbFingerPrintTip", "TQVLabel"}},
       {"LgnNamCbx", "LgnPwdEd", "IccPwdEd"}},
      {"TOfflineLoginFrm",
       {{"ICPWLb", "TQVLabel"},
        {"LoginBtn", "TQVSpeedButton"},
        {"ExitBtn", "TQVSpeedButton"},
        {"IccPwdEd", "TQVGuardEdit"},
        {"lbFingerPrintTip", "TQVLabel"}},
       {"IccPwdEd"}},
      {"TComParmCfgFrm",
       {{"ProxyGrp", "TQVGroupBox"},
        {"Label3", "TQVLabel"},
        {"Label4", "TQVLabel"},
        {"Bevel1", "TQVBevel"},
        {"AutoRbtn", "TQVRadioButton"},
        {"ManualRbtn", "TQVRadioButton"},
        {"ProxyChk", "TQVCheckBox"},
        {"ProxyAddrEd", "TQVEdit"},
        {"ProxyPortEd", "TQVEdit"},
        {"VerifyChk", "TQVCheckBox"},
        {"UserNameLb", "TQVLabel"},
        {"UserNameEd", "TQVEdit"},
        {"PasswdLb", "TQVLabel"},
        {"PasswdEd", "TQVGuardEdit"},
        {"lbServers", "TQVLabel"},
        {"cbxServers", "TQVComboBoxEx"},
        {"OkBtn", "TQVBitBtn"},
        {"CancelBtn", "TQVBitBtn"},
        {"HelpBtn", "TQVBitBtn"}},
       {"AutoRbtn", "ManualRbtn", "ProxyChk", "ProxyAddrEd", "ProxyPortEd", "VerifyChk",
        "UserNameEd", "PasswdEd", "cbxServers", "OkBtn", "CancelBtn", "HelpBtn"}},
      {"TCertViewFrm",
       {{"CertPctrl", "TQVPageControl"},
        {"NormalSht", "TTabSheet"},
        {"NormalMo", "TQVMemo"},
        {"DetailSht", "TTabSheet"},
        {"DetailLview", "TQVListView"},
        {"DetailMo", "TQVMemo"},
        {"OkBtn", "TQVBitBtn"},
        {"RenewBtn", "TQVSpeedButton"},
        {"DownloadBtn", "TQVSpeedButton"},
        {"StatusBtn", "TQVSpeedButton"},
        {"btnCertMgr", "TQVButton"}},
       {"NormalMo", "DetailLview", "DetailMo", "btnCertMgr", "OkBtn"}},
      {"TOnlinePwdModifyFrm",
       {{"PwdEd", "TQVGuardEdit"},
        {"NewPwdEd", "TQVGuardEdit"},
        {"ConfNewPwdEd", "TQVGuardEdit"},
        {"oldPwdLb", "TQVLabel"},
        {"newPwdLb", "TQVLabel"},
        {"confNewPwdLb", "TQVLabel"},
        {"Label1", "TQVLabel"},
        {"PwdEd1", "TQVEdit"},
        {"NewPwdEd1", "TQVEdit"},
        {"ConfNewPwdEd1", "TQVEdit"},
        {"Bevel1", "TQVBevel"},
        {"Image1", "TQVImage"},
        {"OkBtn", "TQVBitBtn"},
        {"CancelBtn", "TQVBitBtn"}},
       {"PwdEd", "NewPwdEd", "ConfNewPwdEd", "OkBtn", "CancelBtn"}},
      {"TIDCardPwdModifyFrm",
       {{"oldPasswordED", "TQVGuardEdit"},
        {"newPasswordEd", "TQVGuardEdit"},
        {"confirmPasswordEd", "TQVGuardEdit"},
        {"oldPwdLb", "TQVLabel"},
        {"newPwdLb", "TQVLabel"},
        {"confNewPwdLb", "TQVLabel"},
        {"NoteLb", "TQVLabel"},
        {"BaseImg", "TQVImage"},
        {"BaseLb", "TQVLabel"},
        {"BaseBev", "TQVBevel"},
        {"OkBtn", "TQVBitBtn"},
        {"CancelBtn", "TQVBitBtn"}},
       {"oldPasswordED", "newPasswordEd", "confirmPasswordEd", "OkBtn", "CancelBtn"}},
      {"TModifyLoginNameFrm",
       {{"CurName", "TQVLabel"},
        {"NewNameEd", "TQVEdit"},
        {"ConfNewNameEd", "TQVEdit"},
        {"Label1", "TQVLabel"},
        {"Label2", "TQVLabel"},
        {"Label4", "TQVLabel"},
        {"OkBtn", "TQVBitBtn"},
        {"CancelBtn", "TQVBitBtn"}},
       {"NewNameEd", "ConfNewNameEd", "OkBtn", "CancelBtn"}},
      {"TNewUserRegistrationFrm",
       {{"confNewPwdLb", "TQVLabel"},
        {"newPwdLb", "TQVLabel"},
        {"lbTitle", "TQVLabel"},
        {"QVLabel2", "TQVLabel"},
        {"newPasswordEd", "TQVGuardEdit"},
        {"confirmPasswordEd", "TQVGuardEdit"},
        {"OkBtn", "TQVBitBtn"},
        {"verifyCodeEd", "TQVEdit"},
        {"QVLabel1", "TQVLabel"},
        {"edUsrNbr", "TQVEdit"},
        {"btnSendCode", "TQVBitBtn"},
        {"edCertId", "TQVEdit"},
        {"QVLabel3", "TQVLabel"},
        {"CertTypeLb", "TQVLabel"},
        {"QVLabel4", "TQVLabel"},
        {"newLoginNameEd", "TQVEdit"},
        {"certTypeEd", "TQVEdit"},
        {"CancelBtn", "TQVBitBtn"}},
       {"edUsrNbr", "btnSendCode", "verifyCodeEd", "certTypeEd", "edCertId", "newLoginNameEd",
        "newPasswordEd", "confirmPasswordEd", "OkBtn", "CancelBtn"}},
      {"TNewKeyRegistrationFrm",
       {{"newPasswordEd", "TQVGuardEdit"},
        {"confirmPasswordEd", "TQVGuardEdit"},
        {"confNewPwdLb", "TQVLabel"},
        {"newPwdLb", "TQVLabel"},
        {"QVLabel1", "TQVLabel"},
        {"verifyCodeEd", "TQVEdit"},
        {"QVLabel2", "TQVLabel"},
        {"QVPanel1", "TQVPanel"},
        {"OkBtn", "TQVBitBtn"}},
       {"verifyCodeEd", "newPasswordEd", "confirmPasswordEd", "OkBtn"}},
      {"TContactTipFrm",
       {{"NoteLb", "TQVLabel"},
        {"Panel1", "TQVPanel"},
        {"Label1", "TQVLabel"},
        {"Label2", "TQVLabel"},
        {"Label3", "TQVLabel"},
        {"Label4", "TQVLabel"},
        {"OkBtn", "TQVBitBtn"},
        {"Image1", "TQVImage"}},
       {"OkBtn"}},
  };
  return kForms;
}

// Collects the names depth first in the order of Controls: a control comes before its children,
// and the children before its next sibling. The result is appended, so the caller starts with an
// empty list.
void TabStops(vcl::TWinControl& parent, std::vector<std::string>& stops) {
  for (int i = 0; i < parent.ControlCount(); ++i) {
    auto* control = dynamic_cast<vcl::TWinControl*>(parent.Controls(i));
    // Controls that are not windowed, such as labels, can neither take the focus nor hold
    // children, so they are passed over.
    if (control == nullptr) continue;
    if (control->TabStop()) stops.push_back(control->Name());
    // Goes down even when the control itself is no tab stop, otherwise fields inside a panel or
    // group box would be missed.
    TabStops(*control, stops);
  }
}

// Runs the dialogs on a spying form host, which gives access to their open windows and records the
// threads their handlers ran on.
class BaseDialogFormsTest : public DialogTest {
 protected:
  // The members are initialised before this body runs, so previous_host_ already holds the earlier
  // host when the spy takes its place.
  BaseDialogFormsTest() { forms::InstallFormHost(host_); }
  // Puts the earlier host back, so that tests running later in the process do not open their forms
  // on this spy.
  ~BaseDialogFormsTest() override { forms::InstallFormHost(previous_host_); }

  forms_test::FormsWithoutTexts texts_;
  std::shared_ptr<SpyFormHost> host_ = std::make_shared<SpyFormHost>();
  std::shared_ptr<forms::FormHost> previous_host_ = forms::InstalledFormHost();
};

TEST_F(BaseDialogFormsTest, EveryFormHoldsItsDialogsControlsInTheirOrder) {
  // The loop below finds table rows without a layout; comparing the sizes also finds a layout that
  // was added without a row here.
  ASSERT_EQ(base_forms::AllDialogLayouts().size(), PartsControls().size());
  for (const FormControls& expected : PartsControls()) {
    SCOPED_TRACE(expected.form);
    const base_forms::DialogLayout* layout = base_forms::FindDialogLayout(expected.form);
    ASSERT_NE(layout, nullptr);
    // Declared before the window and still alive when the window is freed at the end of the pass,
    // because the window is built with a reference to it.
    NoEvents events;
    vcl::TForm* window = base_forms::MakeDialogWindow(*layout, events);
    EXPECT_EQ(window->ClassName(), expected.form);
    EXPECT_TRUE(window->InheritsFrom("TBaseTemplateFrm"));
    for (const auto& [name, kind] : expected.classes) {
      const vcl::TComponent* control = window->FindComponent(name);
      // Has to be an assertion that ends the test, as the next line dereferences the control.
      ASSERT_NE(control, nullptr) << name;
      EXPECT_EQ(control->ClassName(), kind) << name;
    }
    std::vector<std::string> stops;
    TabStops(*window, stops);
    // Stops that the table does not name are removed before the comparison. If LoginBtn were a
    // stop of the login form, it would be dropped and the three fields compared alone; a listed
    // field that is missing or out of order still fails.
    std::erase_if(stops, [&](const std::string& name) {
      return std::find(expected.tab_order.begin(), expected.tab_order.end(), name) ==
             expected.tab_order.end();
    });
    EXPECT_EQ(stops, expected.tab_order);
    vcl::Free(window);
  }
}

TEST_F(BaseDialogFormsTest, APasswordChangeRunsOnItsLoginsThreadWhileItsWidgetsLiveOnTheGui) {
  com_.On("Comm", "NTMDFPWD").Reply(QVIniPlus());
  std::thread::id worker;
  uint32_t workerId = 0;
  // The user: OK with nothing typed, then the three passwords and OK.
  const auto window = [this] { return host_->Open("OnlinePwdModifyFrm"); };
  // The user's steps are registered before the worker starts, because the call that runs the
  // dialog comes back only with its result. Each step waits for its condition and then acts on the
  // open window.
  vcl::test_support::When([window] { return window() != nullptr; },
                          [this, window] {
                            EXPECT_EQ(WidgetOf(*window(), "PwdEd")->thread(),
                                      QApplication::instance()->thread());
                            // The first OK is pressed with all fields empty, to be refused with a
                            // box while the dialog stays open.
                            Click(*window(), "OkBtn");
                            // The handler runs on the worker, so the box need not exist when the
                            // click returns; typing waits until it has been shown.
                            vcl::test_support::When([this] { return Boxes().size() == 1; },
                                                    [window] {
                                                      Type(*window(), "PwdEd", "13572468");
                                                      Type(*window(), "NewPwdEd", "24681357");
                                                      // Has to repeat the new password exactly, or the
                                                      // second OK would be refused like the first.
                                                      Type(*window(), "ConfNewPwdEd", "24681357");
                                                      Click(*window(), "OkBtn");
                                                    });
                          });
  const std::optional<int> result = OnWorker<int>([&worker, &workerId] {
    // The thread is noted in two forms, because the form host records standard thread ids and the
    // scripted host connection records platform ids.
    worker = std::this_thread::get_id();
    workerId = platform::CurrentThreadId();
    return base::RunPasswordChangeDialog(0, "amy");
  });
  // An empty result means that the dialog never returned; the assertion stops the test before the
  // value is read.
  ASSERT_TRUE(result.has_value()) << "the dialog did not end";
  EXPECT_EQ(*result, forms::kModalOk);
  // One box for the refused empty form and one after the change, in that order.
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"BAS0074", "BAS0079"}));
  // Exactly one request: the refused first OK must not have reached the bank.
  ASSERT_EQ(Sent("NTMDFPWD").size(), 1u);
  EXPECT_EQ(Sent("NTMDFPWD")[0].GetField("NTMDFPWDX", "NEWPWD", 0), "24681357");
  // The logic's handlers and its host call ran on the login's thread only.
  EXPECT_EQ(host_->HandlerThreads(), std::set<std::thread::id>{worker});
  EXPECT_EQ(com_.Requests("Comm").back().thread, workerId);
}

// The forms take their texts from the form-text database under the base module's name.
class BaseDialogFormTextsTest : public DialogTest {
 protected:
  // Sets up an installation with the built resource databases and an English setting, then
  // switches the form base to the module name QVBase. The files and registry values have to be in
  // place before the databases are reset.
  BaseDialogFormTextsTest() {
    qvtest::TestInstallation& installation = env_.installation();
    for (const char* file : {"resource.db", "resource.cli", "resource.vcl", "resource.fld"}) {
      const std::string built = std::string(QV_SYSDATA_DIR) + "/" + file;
      // Both pointers belong to strings that may end with this statement or this pass of the loop,
      // so they are good for the call only.
      installation.Install({built.c_str(), (std::string("SysData/") + file).c_str()});
    }
    // InstallPath leads the lookup to the files just installed, and Language selects the rows from
    // which the expected titles are taken.
    for (const auto& [name, value] :
         {std::pair<const char*, std::string>{"InstallPath", installation.install()},
          {"Language", "English"}}) {
      installation.SetValue(platform::kHKeyLocalMachine, "SOFTWARE\\ZRT\\QvSdk\\Application", name,
                            value);
    }
    // Discards the state of databases used earlier in the process, so that the next lookup goes by
    // the new path and language.
    ResetResourceDatabases();
    forms::FormBaseSettings settings;
    settings.appName = "QVBase";
    // The call returns the settings it replaces; they are kept for the destructor.
    previous_ = forms::SetFormBaseSettings(settings);
  }
  // Restores the settings first and then resets the databases again, so that later tests do not go
  // on using those of this installation.
  ~BaseDialogFormTextsTest() override {
    forms::SetFormBaseSettings(previous_);
    ResetResourceDatabases();
  }

  forms::FormBaseSettings previous_;
};

// Every text of every form has its row in the language in use (no failure of the form base),
// and the titles read as the English rows give them.
TEST_F(BaseDialogFormTextsTest, EveryFormShowsItsTextsInTheLanguageInUse) {
  // Keyed by the class name of the form. A layout without an entry makes at() throw below, so a
  // new dialog needs its title here as well.
  const std::map<std::string, std::string> titles = {
      {"TOnlineLoginFrm", "Bank login"},
      {"TOfflineLoginFrm", "Log in with the key"},
      {"TComParmCfgFrm", "Communication settings"},
      {"TCertViewFrm", "Certificate"},
      {"TOnlinePwdModifyFrm", "Change the login password"},
      {"TIDCardPwdModifyFrm", "Change the key PIN"},
      {"TModifyLoginNameFrm", "Change the login name"},
      {"TNewUserRegistrationFrm", "New user set-up"},
      {"TNewKeyRegistrationFrm", "Register the key"},
      {"TContactTipFrm", "Notice"},
  };
  for (const base_forms::DialogLayout* layout : base_forms::AllDialogLayouts()) {
    SCOPED_TRACE(layout->form);
    NoEvents events;
    vcl::TForm* window = base_forms::MakeDialogWindow(*layout, events);
    EXPECT_EQ(window->Caption(), titles.at(layout->form));
    // The errors are held by reference inside the window, so they must be read before it is freed.
    // The cast throws if the window is not built on the template form.
    const QVStringVector& errors = dynamic_cast<forms::TBaseTemplateFrm&>(*window).Errors();
    // The message part is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();
    vcl::Free(window);
  }
}

}  // namespace
}  // namespace dialogs_test
