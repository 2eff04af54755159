// The new user initialisation dialog: the code request and its contact text, the proposed login
// name, the checks of the submission, the counted failures and the channel opened once.
#include "base/dialogs/new_user_form.h"

#include <string>
#include <thread>

#include "base/dialogs/dialog_events.h"
#include "base/scramble_password.h"
#include "framework/config/t_ini.h"
#include "framework/types/t_exception.h"
#include "dialog_fixture.h"

namespace dialogs_test {
namespace {

// Gives the new user tests a scripted bank: replies are queued per command on com_, the form is
// driven through a MemoryFormView, and the results are read from the boxes, the view and the
// requests sent.
class NewUserTest : public DialogTest {
 protected:
  // Just these three messages get a text of their own; the other codes used here are expected in
  // the boxes as the bare code, such as BAS0131. %1 is the place of the unmasked tail of the
  // contact.
  void SetUp() override {
    WriteParameterFiles();
    layer_->AddMessage("BAS0132", "SENT.");
    layer_->AddMessage("BAS0133", "Mobile[*%1]");
    layer_->AddMessage("BAS0134", "Mail[*%1]");
  }

  // An empty mobile or mail leaves its field out of the reply altogether. The document type is
  // fixed at P01, the value the tests later look for in m_strCertType and in the submission.
  static QVIniPlus CodeReply(const std::string& flag, const std::string& mobile,
                             const std::string& mail, const std::string& name) {
    QVIniPlus reply;
    reply.PutField("NTUSRINIZ", "INIFLG", flag, 0);
    if (!mobile.empty()) reply.PutField("NTUSRINIZ", "NTFMBP", mobile, 0);
    if (!mail.empty()) reply.PutField("NTUSRINIZ", "NTFEML", mail, 0);
    reply.PutField("NTUSRINIZ", "CTFTYP", "P01", 0);
    reply.PutField("NTUSRINIZ", "LGNNAM", name, 0);
    return reply;
  }
  static QVIniPlus Success(const std::string& flag) {
    QVIniPlus reply;
    reply.PutField("NTSETUSRZ", "SUCFLG", flag, 0);
    return reply;
  }
  // Fills every field with values that pass unless the caller passes bad ones, so a test that
  // wants another code or document number must overwrite it afterwards.
  void Fill(forms::MemoryFormView& view, const std::string& name, const std::string& password,
            const std::string& confirmation) {
    view.SetText("edUsrNbr", "U0001");
    view.SetText("verifyCodeEd", "123456");
    view.SetText("edCertId", "1234");
    view.SetText("newLoginNameEd", name);
    view.SetText("newPasswordEd", password);
    view.SetText("confirmPasswordEd", confirmation);
  }

  // Must stay equal to the BAS0132 text of SetUp, because the expected box is this sentence with
  // the contact text directly behind it.
  const std::string sentence_ = "SENT.";
};

TEST_F(NewUserTest, CodeRequestShowsTheMaskedContact) {
  struct Case {
    const char *mobile, *mail;
    std::string appended;
  };
  const Case cases[] = {
      {"13800138000", "", "Mobile[*8000]  "},
      {"1234", "", "Mobile[*1234]  "},
      {"", "abcdefgh@bank.cn", "Mail[*gh@bank.cn]"},
      {"", "ab@bank.cn", "Mail[*ab@bank.cn]"},
      {"", "nobody", "Mail[*nobody]"},
      {"13800138000", "abcdefgh@bank.cn", "Mobile[*8000]  Mail[*gh@bank.cn]"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    ClearBoxes();
    com_.On("Comm", "NTUSRINI").Reply(CodeReply("Y", c.mobile, c.mail, "U0001"));
    forms::MemoryFormView view;
    // Each row needs a fresh view and form, since a successful request disables both the button
    // and the user number.
    base::TNewUserRegistrationFrm form(view, 0);
    view.SetText("edUsrNbr", "U0001");
    form.btnSendCodeClick();
    EXPECT_EQ(Boxes(), std::vector<std::string>{sentence_ + c.appended});
    EXPECT_FALSE(view.Enabled("btnSendCode"));
    EXPECT_FALSE(view.Enabled("edUsrNbr"));
    // P01 is turned into its name through the parameter files that SetUp writes; the name is held
    // in code page 936, hence the conversion of the literal.
    EXPECT_EQ(view.Text("certTypeEd"), Cp936(u8"身份证"));
    EXPECT_EQ(form.m_strCertType, "P01");
    EXPECT_EQ(view.status(), "");
  }
  EXPECT_EQ(com_.Requests("Comm").at(0).mode, 2023);
  EXPECT_EQ(Sent("NTUSRINI").at(0).GetField("NTUSRINIX", "LGNNAM", 0), "U0001");
  // The channel is opened by the first request of the process only, after the bank's current
  // server list; the envelope every time.
  EXPECT_EQ(engine_->Count("CreateCommRoute"), 1);
  EXPECT_EQ(engine_->Count("DownloadHostList"), 1);
  // Seven is the number of rows above, one envelope for each request. A new row raises this count
  // but not the two before it.
  EXPECT_EQ(engine_->Count("CreateFSE"), 7);
}

TEST_F(NewUserTest, EachThreadOpensItsOwnChannel) {
  com_.On("Comm", "NTUSRINI").Always().Reply(CodeReply("Y", "", "", "U0001"));
  // View and form are created inside the call, so they live on the thread that runs it and the
  // second request does not meet a disabled button.
  const auto request = [this] {
    forms::MemoryFormView view;
    base::TNewUserRegistrationFrm form(view, 0);
    view.SetText("edUsrNbr", "U0001");
    form.btnSendCodeClick();
  };
  request();
  request();
  EXPECT_EQ(engine_->Count("CreateCommRoute"), 1);
  const uint32_t mainThread = GDM::MainThreadId();
  std::thread other([&] {
    // The new thread attaches to the main thread's data container and prepares its own encryption
    // data before its first request; the main thread's id therefore has to be read before the
    // thread starts.
    GDM::AttachDataContainer(mainThread);
    g_QVCrypt->InitThreadGlobalData();
    request();
  });
  // Joining first makes the count final and keeps the captured locals alive for as long as the
  // thread uses them.
  other.join();
  EXPECT_EQ(engine_->Count("CreateCommRoute"), 2) << "QVCom's channel is the thread's own";
}

TEST_F(NewUserTest, CodeRequestWithoutUserOrWithoutConsentChangesNothing) {
  base::TNewUserRegistrationFrm form(view_, 0);
  // Blanks alone count as no user number: the check stops the click before any host call.
  view_.SetText("edUsrNbr", "   ");
  form.btnSendCodeClick();
  EXPECT_EQ(Boxes(), std::vector<std::string>{"BAS0131"});
  EXPECT_EQ(view_.status(), "BAS0130");
  EXPECT_TRUE(com_.Requests("Comm").empty());

  ClearBoxes();
  // The reply does hold a mobile number, which shows that the flag N alone suppresses the box and
  // leaves the button enabled for another try.
  com_.On("Comm", "NTUSRINI").Reply(CodeReply("N", "13800138000", "", "U0001"));
  view_.SetText("edUsrNbr", "U0001");
  form.btnSendCodeClick();
  EXPECT_TRUE(Boxes().empty());
  EXPECT_TRUE(view_.Enabled("btnSendCode"));
  EXPECT_EQ(view_.status(), "BAS0130");
}

TEST_F(NewUserTest, ProposedLoginNameSkipsTheBanksUserNumbers) {
  // Just an N followed by digits to the end is withheld: N1234567 gives an empty proposal, while N
  // without digits and N12a with a trailing letter are proposed as they are.
  const std::pair<const char*, const char*> cases[] = {
      {"N1234567", ""}, {"N", "N"}, {"x", "x"}, {"N12a", "N12a"}, {"", ""}};
  for (const auto& [name, proposed] : cases) {
    com_.On("Comm", "NTUSRINI").Reply(CodeReply("Y", "", "", name));
    forms::MemoryFormView view;
    base::TNewUserRegistrationFrm form(view, 0);
    view.SetText("edUsrNbr", "U0001");
    form.btnSendCodeClick();
    EXPECT_EQ(view.Text("newLoginNameEd"), proposed) << name;
  }
}

TEST_F(NewUserTest, SubmissionChecksInOrder) {
  struct Case {
    const char *code, *document, *name, *password, *confirmation;
    std::string message;
    const char* focus;
  };
  // Each row passes the checks of the rows before it and fails its own. 1357246 has seven
  // characters where eight are needed, and 1357 468 has eight but gets the same message for its
  // blank. Equal digits and a descending run share QVMF007. A mismatch returns to the new
  // password, a missing confirmation to its own field.
  const Case cases[] = {
      {"", "1234", "amy", "13572468", "13572468", "BAS0098", "verifyCodeEd"},
      {"1", "", "amy", "13572468", "13572468", "BAS0135", "edCertId"},
      {"1", "1234", " \t", "13572468", "13572468", "BAS0136", "newLoginNameEd"},
      {"1", "1234", "N123", "13572468", "13572468", "BAS0067", "newLoginNameEd"},
      {"1", "1234", "a;b", "13572468", "13572468", "BAS0068", "newLoginNameEd"},
      {"1", "1234", "amy", "1357246", "1357246", "QVMF006  ;8", "newPasswordEd"},
      {"1", "1234", "amy", "11111111", "11111111", "QVMF007", "newPasswordEd"},
      {"1", "1234", "amy", "87654321", "87654321", "QVMF007", "newPasswordEd"},
      {"1", "1234", "amy", "1357 468", "1357 468", "QVMF006  ;8", "newPasswordEd"},
      {"1", "1234", "amy", "13572468", "", "BAS0057", "confirmPasswordEd"},
      {"1", "1234", "amy", "13572468", "13572469", "BAS0058", "newPasswordEd"},
  };
  for (const Case& c : cases) {
    ClearBoxes();
    forms::MemoryFormView view;
    base::TNewUserRegistrationFrm form(view, 0);
    Fill(view, c.name, c.password, c.confirmation);
    view.SetText("verifyCodeEd", c.code);
    view.SetText("edCertId", c.document);
    form.OkBtnClick();
    EXPECT_EQ(Boxes(), std::vector<std::string>{c.message}) << c.name << "/" << c.password;
    EXPECT_EQ(view.ActiveControl(), c.focus) << c.password;
  }
  // All rows are refused locally, so not even the code check may have gone to the bank.
  EXPECT_TRUE(com_.Requests("Comm").empty());
}

TEST_F(NewUserTest, SubmissionSendsTheNewLoginAfterTheCodeCheck) {
  com_.On("Comm", "NTUSRINI").Reply(CodeReply("Y", "", "", "U0001"));
  base::TNewUserRegistrationFrm form(view_, 0);
  view_.SetText("edUsrNbr", "U0001");
  // The code request comes first because its reply supplies the P01 that the submission must send
  // as CTFTYP.
  form.btnSendCodeClick();
  Fill(view_, " amy ", "13572468", "13572468");
  // One press of OK makes two host calls, the code check and then the change, so the replies are
  // queued in pairs. An empty reply to the check counts as passed.
  com_.On("Comm", "QVCODCHK").Reply(QVIniPlus());
  com_.On("Comm", "NTSETUSR").Reply(Success("N"));  // not confirmed: nothing shown
  form.OkBtnClick();
  EXPECT_EQ(form.ModalResult(), forms::kModalNone);
  EXPECT_EQ(view_.status(), "");
  com_.On("Comm", "QVCODCHK").Reply(QVIniPlus());
  com_.On("Comm", "NTSETUSR").Reply(Success("Y"));
  form.OkBtnClick();
  EXPECT_EQ(form.ModalResult(), forms::kModalOk);
  EXPECT_EQ(Boxes().back(), "BAS0141");
  const QVIniPlus sent = Sent("NTSETUSR").back();
  EXPECT_EQ(sent.GetField("NTSETUSRX", "LGNNAM", 0), "U0001");
  EXPECT_EQ(sent.GetField("NTSETUSRX", "CTFTYP", 0), "P01");
  EXPECT_EQ(sent.GetField("NTSETUSRX", "CTFIDC", 0), "1234");
  // The name was typed with a blank on either side and is sent without them.
  EXPECT_EQ(sent.GetField("NTSETUSRX", "NEWLGN", 0), "amy");
  EXPECT_EQ(sent.GetField("NTSETUSRX", "LGNPWD", 0), "13572468");
  EXPECT_EQ(Sent("QVCODCHK").back().GetField("QVCODCHKX", "CHKCOD", 0), "123456");
}

TEST_F(NewUserTest, FifthFailureOfEachKindClosesTheDialog) {
  base::TNewUserRegistrationFrm form(view_, 0);
  Fill(view_, "amy", "13572468", "13572468");
  com_.On("Comm", "QVCODCHK").Always().Fail("QVCM200 wrong code");
  // Four failures keep the dialog open; the limit is reached by the fifth press below.
  for (int i = 0; i < 4; ++i) form.OkBtnClick();
  EXPECT_EQ(form.ModalResult(), forms::kModalNone);
  EXPECT_EQ(view_.ActiveControl(), "verifyCodeEd");
  form.OkBtnClick();
  EXPECT_EQ(form.m_nCodeErrCount, 5);
  EXPECT_EQ(form.m_nSetErrCount, 0);
  EXPECT_EQ(form.ModalResult(), forms::kModalCancel);
  EXPECT_EQ(Boxes().back(), "BAS0138");

  // The reset drops the standing failure of the code check, so that the second half can get past
  // it and fail in NTSETUSR.
  com_.Reset();
  com_.On("Comm", "QVCODCHK").Always().Reply(QVIniPlus());
  com_.On("Comm", "NTSETUSR").Always().Fail("NCB0009 refused");
  forms::MemoryFormView view;
  base::TNewUserRegistrationFrm second(view, 0);
  Fill(view, "amy", "13572468", "13572468");
  for (int i = 0; i < 5; ++i) second.OkBtnClick();
  EXPECT_EQ(second.m_nSetErrCount, 5);
  // The counters are separate members of the form: a passed code check adds nothing to its own
  // counter, whatever NTSETUSR answers.
  EXPECT_EQ(second.m_nCodeErrCount, 0);
  EXPECT_EQ(second.ModalResult(), forms::kModalCancel);
  EXPECT_EQ(Boxes().back(), "BAS0142");
}

// An installation that has never logged in holds none of the bank's parameter files: the dialog
// opens without a box and its code request reaches the bank; the document type's name is empty.
class NewUserBeforeAnyLoginTest : public NewUserTest {
 protected:
  // Replaces the SetUp of NewUserTest without calling it, so neither the parameter files nor the
  // three message texts exist. That is why the test below counts its boxes instead of comparing
  // their text.
  void SetUp() override { g_SysProperty->SetSysParam(TIni()); }
};

TEST_F(NewUserBeforeAnyLoginTest, TheDialogWorksWithoutTheBanksParameterFiles) {
  com_.On("Comm", "NTUSRINI").Reply(CodeReply("Y", "13800138000", "", "amy"));
  base::TNewUserRegistrationFrm form(view_, 0);
  EXPECT_TRUE(Boxes().empty());
  view_.SetText("edUsrNbr", "U0001");
  form.btnSendCodeClick();
  EXPECT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(form.m_strCertType, "P01");
  EXPECT_EQ(view_.Text("certTypeEd"), "");
  EXPECT_EQ(view_.Text("newLoginNameEd"), "amy");
  EXPECT_FALSE(view_.Enabled("btnSendCode"));
}

// A dialog whose logic cannot be made ends at once, as cancelled: never a form without logic.
using DialogEventsTest = DialogTest;

TEST_F(DialogEventsTest, AFormWhoseLogicFailsToStartIsClosed) {
  const base::DialogEvents<base::TNewUserRegistrationFrm>::Handlers handlers;
  base::DialogEvents<base::TNewUserRegistrationFrm> events(
      [](forms::FormView&) -> std::unique_ptr<base::TNewUserRegistrationFrm> {
        throw TException("QVFR040 ;city.ini");
      },
      handlers);
  forms::MemoryFormView view;
  // Attach hands the view to the factory, and the exception thrown there ends inside Attach as one
  // box and one cancel result. logic() stays null afterwards.
  events.Attach(view);
  EXPECT_EQ(events.logic(), nullptr);
  EXPECT_EQ(Boxes().size(), 1u) << "the failure is shown";
  EXPECT_EQ(view.modal_results(), std::vector<int>{forms::kModalCancel});
}

}  // namespace
}  // namespace dialogs_test
