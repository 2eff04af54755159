// The online login dialog: the preparation and the proposed name, the mode switch with the key
// types, the order of the checks of a login, and what a login leaves in the store.
#include "base/dialogs/online_login_form.h"

#include <string>

#include "base/scramble_password.h"
#include "base/secret_codec.h"
#include "dialog_fixture.h"
#include "framework/system/manager_helpers.h"
#include "framework/system/settings_file.h"
#include "qvplatform/settings.h"

namespace dialogs_test {
namespace {

// Long enough for the minimum of eight and free of blanks, which the scrambling refuses; a test
// below uses the variant with a blank for that purpose.
constexpr char kPassword[] = "Pw7x!secret";

// Drives the dialog against a scripted login engine: the tests set its names, results and failures
// beforehand, and read its recorded calls and the fields of the last login afterwards.
class OnlineLoginTest : public DialogTest {
 protected:
  // Writes the two remembered values that the preparation consults when it chooses the proposed
  // name.
  void RememberUser(const std::string& name, const std::string& certLogin) {
    WriteAppRegistryMap("User", {{"LoginName", name}, {"CertLogin", certLogin}});
  }
  // A prepared dialog in password mode with the name and password typed.
  void Type(const std::string& name, const std::string& password) {
    // InitForm sets the name field itself, so this has to come after it. It fills view_ only;
    // tests with a view of their own type into that one directly.
    view_.SetText("LgnNamCbx", name);
    view_.SetText("LgnPwdEd", password);
  }
};

TEST_F(OnlineLoginTest, PreparationProposesTheRememberedName) {
  struct Case {
    std::vector<std::string> names;
    bool keyFound;
    const char* certLogin;
    const char* proposed;
  };
  // The remembered name is bob in every row. It wins over amy when the key lists both, is replaced
  // by amy when the key does not know it, and is used without a key only if the last login was by
  // password.
  const Case cases[] = {
      {{"amy", "bob"}, true, "Y", "bob"},  // the remembered name among the key's names
      {{"amy", "cat"}, true, "N", "amy"},  // else the first
      {{}, false, "N", "bob"},             // no key, last login by password
      {{}, false, "Y", ""},
      {{}, true, "N", ""},  // a key without names
  };
  for (const Case& c : cases) {
    RememberUser("bob", c.certLogin);
    engine_->loginNames = c.names;
    User().SetCertLogin(c.keyFound);
    forms::MemoryFormView view;
    base::TOnlineLoginFrm form(view, 0);
    form.InitForm();
    SCOPED_TRACE(c.proposed);
    EXPECT_EQ(view.Text("LgnNamCbx"), c.proposed);
    EXPECT_EQ(view.Items("LgnNamCbx"), c.names);
    EXPECT_TRUE(view.Enabled("LoginBtn"));
    // With a name proposed only the password is missing, so the focus goes there; otherwise the
    // preparation sets no focus.
    EXPECT_EQ(view.ActiveControl(), *c.proposed != '\0' ? "LgnPwdEd" : "");
    EXPECT_EQ(view.At("lbFingerPrintTip").placed_over, "IccPwdEd");
    // The result text is preset to this message, and a successful login empties it.
    EXPECT_EQ(form.ResultText(), "BAS0069");
  }
}

TEST_F(OnlineLoginTest, FailedPreparationClosesWithItsText) {
  engine_->prepared = false;
  base::TOnlineLoginFrm form(view_, 0);
  form.InitForm();
  EXPECT_EQ(form.ModalResult(), forms::kModalCancel);
  EXPECT_EQ(form.ResultText(), "QVSM048 no key");
  EXPECT_EQ(Boxes(), std::vector<std::string>{"QVSM048 no key"});
  // The whole call list is compared: the server list is fetched before the preparation, and
  // nothing more is called once that has failed.
  EXPECT_EQ(engine_->calls, (std::vector<std::string>{"DownloadHostList", "InitLogin"}));
}

TEST_F(OnlineLoginTest, ModeSwitchFollowsTheKeyType) {
  // Stored before the dialog is opened; the fingerprint login further down sends this value as
  // ICCPWD.
  SetSetting("FingerprintKeyPin", "11223344");
  base::TOnlineLoginFrm form(view_, 0);
  form.InitForm();
  EXPECT_EQ(view_.Text("LgnTyp"), "BAS0072");
  EXPECT_EQ(view_.height(), 170);
  EXPECT_FALSE(view_.Visible("IccPwdEd"));
  form.LgnTypClick();
  // The mode is kept in the shared user data and not just in the form, so both are checked after
  // each switch.
  EXPECT_TRUE(User().GetCertLogin());
  EXPECT_EQ(view_.Text("LgnTyp"), "BAS0073");
  EXPECT_EQ(view_.height(), 190);
  EXPECT_TRUE(view_.Visible("IccPwdEd"));
  form.LgnTypClick();
  EXPECT_FALSE(User().GetCertLogin());
  EXPECT_EQ(view_.height(), 170);

  // The key type is changed while the dialog is open, and the next switch already follows it:
  // height 180 with the tip in place of the PIN field, against 190 with a PIN and 170 for password
  // mode.
  Key().type = 5;  // fingerprint: no PIN typed, the fixed one stands in
  form.LgnTypClick();
  EXPECT_EQ(view_.height(), 180);
  EXPECT_FALSE(view_.Visible("IccPwdEd"));
  EXPECT_TRUE(view_.Visible("lbFingerPrintTip"));
  Type("amy", kPassword);
  form.LoginBtnClick("");
  EXPECT_EQ(engine_->lastLogin["ICCPWD"], "11223344");

  Key().type = 4;  // fingerprint not registered: certificate mode refused
  // A successful login leaves the status at 1, so it is put back before the same dialog is used
  // again.
  User().SetStatus(0);
  form.SetLoginMode(true);
  EXPECT_EQ(Boxes().back(), "QVSM649");
  EXPECT_FALSE(User().GetCertLogin());
  EXPECT_EQ(view_.height(), 170);
}

struct NameCase {
  const char* typed;
  const char* sent;  // "" when the login stops with BAS0010
};

TEST_F(OnlineLoginTest, LoginNameLosesBlanksBeforeTabsBeforeLineBreaks) {
  // Each kind of character is trimmed in one pass. In the second name the tab shields the blank
  // from the blank pass, and in the third the carriage return shields the leading line feed, so
  // both survive in what is sent.
  const NameCase cases[] = {
      {" \tamy\t ", "amy"},
      {"\t amy", " amy"},      // the blank after the tab stays: blanks go first
      {"\r\namy\n", "\namy"},  // line feeds go before carriage returns
      {"   ", ""},
  };
  for (const NameCase& c : cases) {
    ClearBoxes();
    // The calls of the earlier rows are dropped, since the last row expects no Login after three
    // rows that did log in.
    engine_->calls.clear();
    forms::MemoryFormView view;
    base::TOnlineLoginFrm form(view, 0);
    form.InitForm();
    view.SetText("LgnNamCbx", c.typed);
    view.SetText("LgnPwdEd", kPassword);
    form.LoginBtnClick("");
    User().SetStatus(0);
    if (*c.sent == '\0') {
      EXPECT_EQ(Boxes(), std::vector<std::string>{"BAS0010"});
      EXPECT_EQ(view.ActiveControl(), "LgnNamCbx");
      EXPECT_EQ(engine_->Count("Login"), 0);
    } else {
      EXPECT_EQ(engine_->lastLogin["LGNNAM"], c.sent) << c.typed;
    }
  }
}

TEST_F(OnlineLoginTest, ChecksStopTheLoginInTheirOrder) {
  struct Case {
    const char* password;
    bool certificate;
    const char* pin;
    const char* message;
    const char* focus;
  };
  // Needs a variable of its own because the table keeps only the pointer from c_str().
  const std::string tooShort = Cp936(u8"密码长度至少为8位");
  // Each row spoils one field. An empty password or PIN has its own message and is not reported as
  // too short, and the PIN matters only in certificate mode: the first and third rows leave it
  // empty without a complaint about it.
  const Case cases[] = {
      {"short1", false, "", tooShort.c_str(), "LgnPwdEd"},
      {kPassword, true, "1234567", "QVMF006  ;8", "IccPwdEd"},
      {"", false, "", "BAS0011", "LgnPwdEd"},
      {kPassword, true, "", "BAS0070", "IccPwdEd"},
  };
  for (const Case& c : cases) {
    ClearBoxes();
    forms::MemoryFormView view;
    base::TOnlineLoginFrm form(view, 0);
    form.InitForm();
    form.SetLoginMode(c.certificate);
    view.SetText("LgnNamCbx", "amy");
    view.SetText("LgnPwdEd", c.password);
    view.SetText("IccPwdEd", c.pin);
    form.LoginBtnClick("");
    EXPECT_EQ(Boxes(), std::vector<std::string>{c.message}) << c.password << "/" << c.pin;
    EXPECT_EQ(view.ActiveControl(), c.focus);
    EXPECT_EQ(engine_->Count("Login"), 0);
    EXPECT_EQ(form.ModalResult(), forms::kModalNone);
  }
}

TEST_F(OnlineLoginTest, FailuresOfTheRouteAndTheLoginLeaveTheDialogOpen) {
  base::TOnlineLoginFrm form(view_, 0);
  form.InitForm();
  Type("amy", kPassword);
  // Each failure is set, tried and cleared on the same dialog, which shows that it stays usable
  // after every one of them.
  engine_->routeFailure = "QVSM064";
  form.LoginBtnClick("");
  EXPECT_EQ(Boxes().back(), "QVSM064");
  EXPECT_EQ(view_.status(), "BAS0034");
  engine_->routeFailure.clear();

  engine_->loginFailure = "NCB0001 wrong password";
  form.LoginBtnClick("");
  EXPECT_EQ(Boxes().back(), "NCB0001 wrong password");
  EXPECT_EQ(form.LastError(), "NCB0001 wrong password");

  engine_->loginFailure.clear();
  engine_->loginResult = 1;  // stopped, the user already told
  // A result of 1 comes without an exception, so the number of boxes is remembered to prove that
  // the dialog adds none itself.
  const size_t shown = Boxes().size();
  form.LoginBtnClick("");
  EXPECT_EQ(Boxes().size(), shown);
  EXPECT_EQ(view_.status(), "");
  EXPECT_EQ(form.ModalResult(), forms::kModalNone);
  EXPECT_EQ(User().GetStatus(), 0);

  // A password character the scrambling refuses is shown, not thrown.
  Type("amy", "Pw7x secret");
  // The login result is still 1, which shows no box, so the new box must come from the scrambling.
  form.LoginBtnClick("");
  EXPECT_EQ(Boxes().back(), "QVSM677");
  EXPECT_EQ(view_.ActiveControl(), "LgnPwdEd");
}

TEST_F(OnlineLoginTest, LoginStoresItsFactsInTheFormOfTheCaller) {
  // The comparison of the name is exact: only QuayView gets MD5 values in the store, while
  // quayview, differing in case alone, gets secrets that can be decoded again.
  for (const char* application : {"QvSdk", "quayview", "QuayView"}) {
    User().SetStatus(0);
    GDM::SetString("SYS:BASE:APPNAM", application);
    forms::MemoryFormView view;
    base::TOnlineLoginFrm form(view, 0);
    form.InitForm();
    form.SetLoginMode(true);
    view.SetText("LgnNamCbx", "amy");
    view.SetText("LgnPwdEd", kPassword);
    view.SetText("IccPwdEd", "13572468");
    form.LoginBtnClick("");
    ASSERT_EQ(form.ModalResult(), forms::kModalOk) << application;
    EXPECT_EQ(form.ResultText(), "");
    EXPECT_EQ(User().GetStatus(), 1);
    EXPECT_EQ(User().GetLoginName(), "amy");
    const std::string scrambled = base::ScramblePassword(kPassword);
    EXPECT_EQ(engine_->lastLogin["LGNPWD"], scrambled);
    if (std::string(application) == "QuayView") {
      // The password is hashed in its scrambled form, the PIN as it was typed.
      EXPECT_EQ(User().GetOnlinePwd(), g_QVCrypt->MD5(scrambled));
      EXPECT_EQ(User().GetICCPwd(), g_QVCrypt->MD5("13572468"));
    } else {
      EXPECT_EQ(base::DecodeSecret(User().GetOnlinePwd()), scrambled) << application;
      EXPECT_EQ(base::DecodeSecret(User().GetICCPwd()), "13572468");
    }
  }
  // A login keeps the envelope and the channel; a dialog closed before any login releases them.
  EXPECT_EQ(engine_->Count("ReleaseEnvelopeAndChannel"), 0);
  // The release depends on the stored status when the dialog is destroyed. The three dialogs above
  // ended with status 1 and released nothing; with 0 the next one does.
  User().SetStatus(0);
  { base::TOnlineLoginFrm closed(view_, 0); }
  EXPECT_EQ(engine_->Count("ReleaseEnvelopeAndChannel"), 1);
}

TEST_F(OnlineLoginTest, AChangedServerRunsThePreparationAgain) {
  QVProperty host;
  host["name"] = "Main";
  host["host"] = "main.bank.example";
  QVPropertyVector hosts;
  hosts.push_back(host);
  // The record must be in the settings before the dialog is asked to select the server Main by
  // name.
  SetSettingRecords("hosts", hosts);
  base::TOnlineLoginFrm form(view_, 0);
  form.InitForm();
  dialogs_->ServerChoices().push_back("Main");  // a new selection
  form.btnCommConfigClick();
  // One preparation comes from InitForm and one from the new selection; choosing the same server
  // again must leave the count at 2.
  EXPECT_EQ(engine_->Count("InitLogin"), 2);
  dialogs_->ServerChoices().push_back("Main");  // the same one again
  form.btnCommConfigClick();
  EXPECT_EQ(engine_->Count("InitLogin"), 2);
}

TEST_F(OnlineLoginTest, EnterLogsInFromAnyField) {
  base::TOnlineLoginFrm form(view_, 0);
  form.InitForm();
  Type("amy", kPassword);
  // Key 65 is not Enter and must not start a login.
  form.FormKeyDown("LgnPwdEd", 65);
  EXPECT_EQ(engine_->Count("Login"), 0);
  form.FormKeyDown("LgnPwdEd", forms::kKeyEnter);
  EXPECT_EQ(form.ModalResult(), forms::kModalOk);
  EXPECT_EQ(view_.focus_history().back(), "LgnPwdEd");
}

}  // namespace
}  // namespace dialogs_test
