// The small account dialogs: key PIN change, login password change, login name change and the
// contact tip: the order of their checks and what a change sends and keeps.
#include <string>

#include "base/dialogs/contact_tip_form.h"
#include "base/dialogs/dialog_handlers.h"
#include "base/dialogs/key_pin_change_form.h"
#include "base/dialogs/login_name_change_form.h"
#include "base/dialogs/password_change_form.h"
#include "base/scramble_password.h"
#include "base/secret_codec.h"
#include "dialog_fixture.h"

namespace dialogs_test {
namespace {

// One refused OK click. The three texts go into the edits in the order of the names given to
// ExpectRefusals.
struct ThreeFieldCase {
  const char *first, *second, *third;
  const char* message;  // the only box shown
  const char* focus;    // "" when the focus does not move
};

class AccountChangesTest : public DialogTest {
 protected:
  // Runs OK once per case on a fresh form; fields names the three edits.
  template <typename Form, typename... Args>
  void ExpectRefusals(const std::vector<ThreeFieldCase>& cases, const char* const (&fields)[3],
                      Args... args) {
    // View and form are new for each case, so neither text nor focus carries over. The key, the
    // user and the QVCom double are shared by the cases, which lets the callers check afterwards
    // that none of them got through.
    for (const ThreeFieldCase& c : cases) {
      ClearBoxes();
      forms::MemoryFormView view;
      Form form(view, 0, args...);
      // The texts are set after the form is built, so they replace whatever its constructor put
      // into the edits, such as the current login name.
      view.SetText(fields[0], c.first);
      view.SetText(fields[1], c.second);
      view.SetText(fields[2], c.third);
      form.OkBtnClick();
      // The whole list is compared, so a second box after the refusal fails the case as well.
      EXPECT_EQ(Boxes(), std::vector<std::string>{c.message}) << c.second;
      EXPECT_EQ(view.ActiveControl(), c.focus) << c.second;
      EXPECT_EQ(form.ModalResult(), forms::kModalNone);
    }
  }
};

// The rows follow the order of the checks: each field empty in turn, then new against
// confirmation, then the PIN rule. Eight equal digits and an ascending run give QVMF007, a wrong
// length gives QVMF006. In the last row the comparison ignores the leading blank, but the rule
// sees nine characters. A refusal by the rule leaves the focus where it was.
TEST_F(AccountChangesTest, KeyPinChangeRefusals) {
  const char* const fields[3] = {"oldPasswordED", "newPasswordEd", "confirmPasswordEd"};
  ExpectRefusals<base::TIDCardPwdModifyFrm>(
      {{"", "", "", "BAS0055", "oldPasswordED"},
       {"13572468", "", "x", "BAS0056", "newPasswordEd"},
       {"13572468", "24681357", "", "BAS0057", "confirmPasswordEd"},
       {"13572468", "24681357", "24681358", "BAS0058", "newPasswordEd"},
       {"13572468", "11111111", "11111111", "QVMF007", ""},
       {"13572468", "12345678", "12345678", "QVMF007", ""},
       {"13572468", "2468135", "2468135", "QVMF006  ;8", ""},
       // Blanks around the new PIN pass the comparison but not the rule.
       {"13572468", " 24681357", "24681357", "QVMF006  ;8", ""}},
      fields);
  // The key must not be asked for any refused input, since it would take the change as a real
  // attempt.
  EXPECT_TRUE(Key().pinChanges.empty());
}

// The dialog cannot judge the current PIN itself. A wrong one comes back as the key's own text and
// leaves the dialog open, so the same form can be used for a second try. The blanks around the
// confirmation do not matter, and the key gets the bare new PIN.
TEST_F(AccountChangesTest, KeyPinChangeAsksTheKey) {
  base::TIDCardPwdModifyFrm form(view_, 0);
  view_.SetText("oldPasswordED", " 99999999 ");
  view_.SetText("newPasswordEd", "24681357");
  view_.SetText("confirmPasswordEd", " 24681357 ");
  form.OkBtnClick();
  EXPECT_EQ(Boxes().back(), "the key refused the PIN");
  EXPECT_EQ(form.ModalResult(), forms::kModalNone);
  view_.SetText("oldPasswordED", "13572468");
  form.OkBtnClick();
  EXPECT_EQ(Key().pinChanges.back(), (std::pair<std::string, std::string>{"13572468", "24681357"}));
  EXPECT_EQ(Boxes().back(), "BAS0059");
  EXPECT_EQ(form.ModalResult(), forms::kModalOk);

  // Leaving the current PIN's field checks it, unless the user leaves through Cancel.
  ClearBoxes();
  // Seven digits break the length rule in both calls, and only the active control differs. The
  // focus has to be moved before the handler is called, because the handler goes by where the user
  // went: to Cancel it stays silent, to another field it shows the box and takes the focus back.
  view_.SetText("oldPasswordED", "1234567");
  view_.SetFocus("CancelBtn");
  form.oldPwdEdExit();
  EXPECT_TRUE(Boxes().empty());
  view_.SetFocus("newPasswordEd");
  form.oldPwdEdExit();
  EXPECT_EQ(Boxes(), std::vector<std::string>{"QVMF006  ;8"});
  EXPECT_EQ(view_.ActiveControl(), "oldPasswordED");
}

// A confirmation of one blank counts as empty, and the comparison heeds case. The value 2468135a
// has the right length but gets the same message as seven digits, because of its letter. Unlike
// the key PIN dialog, a refusal by the rule moves the focus to the new password.
TEST_F(AccountChangesTest, PasswordChangeRefusals) {
  const char* const fields[3] = {"PwdEd", "NewPwdEd", "ConfNewPwdEd"};
  ExpectRefusals<base::TOnlinePwdModifyFrm>(
      {{"", "", "", "BAS0074", "PwdEd"},
       {"13572468", "", "x", "BAS0075", "NewPwdEd"},
       {"13572468", "24681357", " ", "BAS0076", "ConfNewPwdEd"},
       {"13572468", "abcdefgh", "ABCDEFGH", "BAS0077", "NewPwdEd"},
       {"13572468", "2468135", "2468135", "QVMF006  ;8", "NewPwdEd"},
       {"13572468", "2468135a", "2468135a", "QVMF006  ;8", "NewPwdEd"}},
      fields, std::string("amy"));
  EXPECT_TRUE(com_.Requests("Comm").empty());
}

// A view whose focus moves fire the exit handler of the field left before SetFocus returns, as a
// real form does, through the dialog's table of handlers.
template <class Logic>
class ExitFiringView final : public forms::MemoryFormView {
 public:
  // The table is held by reference and must outlive the view.
  explicit ExitFiringView(const typename base::DialogEvents<Logic>::Handlers& handlers)
      : handlers_(handlers) {}
  // The form needs the view in its constructor, so the view learns of the form only afterwards.
  // Until then logic_ is null and focus moves fire nothing.
  void Attach(Logic& logic) { logic_ = &logic; }
  void SetFocus(const std::string& control) override {
    // The field being left must be read before the base class moves the focus. The handler then
    // runs with the new control already active, as a check that looks at the user's target needs.
    // A handler that moves the focus itself enters this method again.
    const std::string left = ActiveControl();
    forms::MemoryFormView::SetFocus(control);
    const auto exit = handlers_.find(left + "Exit");
    // Setting the focus to the control that already has it leaves no field, so no handler runs.
    if (logic_ != nullptr && left != control && exit != handlers_.end()) {
      exit->second(*logic_, *this, left);
    }
  }

 private:
  const typename base::DialogEvents<Logic>::Handlers& handlers_;
  Logic* logic_ = nullptr;
};

// One Enter, one box: OK refuses the empty new password and moves there, which ends the check;
// the current password's field, left by that move, is not checked. Left by the user, it is.
TEST_F(AccountChangesTest, ARefusalsFocusMoveStartsNoOtherFieldsCheck) {
  ExitFiringView<base::TOnlinePwdModifyFrm> view(base::PasswordChangeHandlers());
  base::TOnlinePwdModifyFrm form(view, 0, "amy");
  view.Attach(form);
  view.SetFocus("PwdEd");
  // One digit is enough to pass OK's test for an empty field but too short for the exit check, so
  // a check started by OK's focus move would show up as a second box.
  view.SetText("PwdEd", "1");
  form.OkBtnClick();
  EXPECT_EQ(Boxes(), std::vector<std::string>{"BAS0075"});
  EXPECT_EQ(view.ActiveControl(), "NewPwdEd");
  // The pause of the exit checks must end with OK, or the user's own move below would go
  // unchecked.
  EXPECT_TRUE(form.ExitChecksRun());

  ClearBoxes();
  view.SetFocus("PwdEd");
  view.SetFocus("NewPwdEd");
  EXPECT_EQ(Boxes(), std::vector<std::string>{"QVMF006  ;8"});
  EXPECT_EQ(view.ActiveControl(), "PwdEd");
}

// The first try fails at the bank and must leave the stored password as it was. The second
// succeeds on the same form. Blanks around the typed passwords are cut before sending.
TEST_F(AccountChangesTest, PasswordChangeSendsAndKeepsTheNewPassword) {
  User().SetOnlinePwd("before");
  base::TOnlinePwdModifyFrm form(view_, 0, "amy");
  view_.SetText("PwdEd", " 13572468");
  view_.SetText("NewPwdEd", "12345678 ");  // ascending digits pass: no simple check here
  view_.SetText("ConfNewPwdEd", "12345678");
  com_.On("Comm", "NTMDFPWD").Fail("NCB0002 wrong current password");
  form.OkBtnClick();
  EXPECT_EQ(Boxes().back(), "NCB0002 wrong current password");
  EXPECT_EQ(User().GetOnlinePwd(), "before");
  // The progress text BAS0078 is shown while the request runs and must be taken away after a
  // failure too.
  EXPECT_EQ(view_.status(), "");
  EXPECT_EQ(view_.status_history().front(), "BAS0078");

  com_.On("Comm", "NTMDFPWD").Reply(QVIniPlus());
  form.OkBtnClick();
  EXPECT_EQ(form.ModalResult(), forms::kModalOk);
  EXPECT_EQ(Boxes().back(), "BAS0079");
  const std::vector<QVIniPlus> sent = Sent("NTMDFPWD");
  // The failed request is recorded as well, so the successful one is at index 1.
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[1].GetField("NTMDFPWDX", "LGNNAM", 0), "amy");
  EXPECT_EQ(sent[1].GetField("NTMDFPWDX", "LGNPWD", 0), "13572468");
  EXPECT_EQ(sent[1].GetField("NTMDFPWDX", "NEWPWD", 0), "12345678");
  EXPECT_EQ(com_.Requests("Comm").back().mode, 2002);
  // The user object does not keep the typed text: what is stored decodes to the scrambled form of
  // the new password.
  EXPECT_EQ(base::DecodeSecret(User().GetOnlinePwd()), base::ScramblePassword("12345678"));
}

// The comparison with the confirmation heeds case and comes before the comparison with the current
// name, which ignores outer blanks. A capital N followed by nothing but digits is refused with
// BAS0067, and N alone counts as such a name. The @ in bob@home gives BAS0068.
TEST_F(AccountChangesTest, LoginNameChangeRefusals) {
  const char* const fields[3] = {"CurName", "NewNameEd", "ConfNewNameEd"};
  ExpectRefusals<base::TModifyLoginNameFrm>(
      {{"amy", "", "", "BAS0061", "NewNameEd"},
       {"amy", "bob", "", "BAS0062", "ConfNewNameEd"},
       {"amy", "bob", "Bob", "BAS0063", "NewNameEd"},
       {"amy", " amy ", "amy", "BAS0064", "NewNameEd"},
       {"amy", "N12345", "N12345", "BAS0067", "NewNameEd"},
       {"amy", "N", "N", "BAS0067", "NewNameEd"},
       {"amy", "bob@home", "bob@home", "BAS0068", "NewNameEd"}},
      fields, std::string("amy"));
  EXPECT_TRUE(com_.Requests("Comm").empty());
}

// These names lie just outside the refusals: a small n before digits, a letter among the digits, a
// blank inside the name, and a name that differs from the current one by case alone.
TEST_F(AccountChangesTest, LoginNameChangeSendsTheNewName) {
  for (const char* name : {"n12345", "N12a45", "bo b", "Amy"}) {
    com_.On("Comm", "NTMDFLGN").Reply(QVIniPlus());
    // A successful change overwrites the stored name, so each round sets it back.
    User().SetLoginName("amy");
    forms::MemoryFormView view;
    base::TModifyLoginNameFrm form(view, 0, "amy");
    EXPECT_EQ(view.Text("CurName"), "amy");
    // The blank in front and the tab behind must be gone from both the stored and the sent name.
    view.SetText("NewNameEd", std::string(" ") + name + "\t");
    view.SetText("ConfNewNameEd", name);
    form.OkBtnClick();
    EXPECT_EQ(form.ModalResult(), forms::kModalOk) << name;
    EXPECT_EQ(User().GetLoginName(), name);
    const QVIniPlus sent = Sent("NTMDFLGN").back();
    EXPECT_EQ(sent.GetField("NTMDFLGNX", "LGNNAM", 0), "amy");
    EXPECT_EQ(sent.GetField("NTMDFLGNX", "NEWLGN", 0), name);
  }
  // When the bank refuses, the dialog stays open and the stored name is not touched.
  com_.On("Comm", "NTMDFLGN").Fail("NCB0003 name taken");
  User().SetLoginName("amy");
  base::TModifyLoginNameFrm refused(view_, 0, "amy");
  view_.SetText("NewNameEd", "bob");
  view_.SetText("ConfNewNameEd", "bob");
  refused.OkBtnClick();
  EXPECT_EQ(refused.ModalResult(), forms::kModalNone);
  EXPECT_EQ(User().GetLoginName(), "amy");
  EXPECT_EQ(view_.status(), "");
}

// The tip shows the message code, a colon and the text, with the name put in for %1.
TEST_F(AccountChangesTest, ContactTipCarriesTheNameAsTheMessagesParameter) {
  layer_->AddMessage("BAS0054", "card tied to %1");
  base::TContactTipFrm tip(view_, 0, "Amy Li(amy)");
  EXPECT_EQ(view_.Text("NoteLb"), "BAS0054: card tied to Amy Li(amy)");
}

}  // namespace
}  // namespace dialogs_test
