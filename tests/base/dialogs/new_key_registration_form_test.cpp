// The new key registration dialog: the contact shown, the checks of OK, the counted code
// failures, the PIN replaced and the certificates written.
#include "base/dialogs/new_key_registration_form.h"

#include <string>

#include "dialog_fixture.h"

namespace dialogs_test {
namespace {

// Exercises the registration of a new key, from the contact query in InitForm to the steps behind
// OK. OK checks the typed fields, has the host check the code, replaces the starting PIN if one is
// to be set, and then downloads the certificates; a failure at one step keeps the later ones from
// running. SetUp gives the key its starting PIN and records the key number that the contact query
// sends.
class KeyRegistrationTest : public DialogTest {
 protected:
  void SetUp() override {
    Key().pin = "402715";
    User().SetICNo("KEY0001");
  }
  // An empty argument leaves its field out of the reply altogether, which is how a user without
  // mobile or mail is played.
  static QVIniPlus Contact(const std::string& mobile, const std::string& mail) {
    QVIniPlus reply;
    if (!mobile.empty()) reply.PutField("CTCTFQRYZ1", "MOBTEL", mobile, 0);
    if (!mail.empty()) reply.PutField("CTCTFQRYZ1", "EMLADR", mail, 0);
    return reply;
  }
  void TypeCodeAndPin(const std::string& code, const std::string& pin,
                      const std::string& confirmation) {
    view_.SetText("verifyCodeEd", code);
    view_.SetText("newPasswordEd", pin);
    view_.SetText("confirmPasswordEd", confirmation);
  }
};

TEST_F(KeyRegistrationTest, ContactIsShownWithTheMobileMasked) {
  struct Case {
    bool setPin;
    const char* mobile;
    const char* mail;
    std::string shown;
  };
  // Seven asterisks stand before the last four digits whatever the length: 13800138000 ends in
  // 8000], and " 1234 " is trimmed and ends in 1234]. The mail address is shown in full.
  const std::string mobile = Cp936(u8"手机Mobile[*******");
  const Case cases[] = {
      {true, "13800138000", "", "BAS0100  ;" + mobile + "8000]  "},
      {false, " 1234 ", "abcdefgh@b.cn", "BAS0099  ;" + mobile + "1234]  Email[abcdefgh@b.cn]"},
      {true, "", "", "BAS0100  ;"},
  };
  for (const Case& c : cases) {
    ClearBoxes();
    com_.On("Comm", "CTCTFQRY").Reply(Contact(c.mobile, c.mail));
    forms::MemoryFormView view;
    base::TNewKeyRegistrationFrm form(view, 0);
    // Has to be set before InitForm, which hides the PIN controls and sets the height to 150 when
    // no PIN is asked.
    form.m_bSetPin = c.setPin;
    form.InitForm();
    EXPECT_EQ(Boxes(), std::vector<std::string>{c.shown});
    for (const char* control :
         {"QVLabel1", "newPwdLb", "newPasswordEd", "confNewPwdLb", "confirmPasswordEd"}) {
      EXPECT_EQ(view.Visible(control), c.setPin) << control;
    }
    // With a PIN the form leaves the height alone, so the memory view still reports 0.
    EXPECT_EQ(view.height(), c.setPin ? 0 : 150);
  }
  const QVIniPlus query = Sent("CTCTFQRY").at(0);
  EXPECT_EQ(query.GetField("CTCTFQRYX1", "QRYMOD", 0), "B");
  EXPECT_EQ(query.GetField("CTCTFQRYX1", "UKYNBR", 0), "KEY0001");
  EXPECT_EQ(com_.Requests("Comm").at(0).mode, 2021);
  // The bank's current server list before each route: before any login the stored one may name
  // a server the bank has left.
  const std::vector<std::string> route = {"DownloadHostList", "CreateCommRoute"};
  EXPECT_EQ(engine_->calls,
            (std::vector<std::string>{route[0], route[1], route[0], route[1], route[0], route[1]}));

  // When the contact query fails, InitForm itself shows the host's text and cancels the dialog.
  com_.On("Comm", "CTCTFQRY").Fail("QVCM001 host down");
  base::TNewKeyRegistrationFrm failed(view_, 0);
  failed.InitForm();
  EXPECT_EQ(Boxes().back(), "QVCM001 host down");
  EXPECT_EQ(failed.ModalResult(), forms::kModalCancel);
  EXPECT_FALSE(failed.m_bRegistered);
}

TEST_F(KeyRegistrationTest, ChecksOfOkComeBeforeAnyHostCall) {
  struct Case {
    const char *code, *pin, *confirmation, *message;
  };
  // The rows follow the order of the checks: code missing, PIN of seven characters, PIN of one
  // repeated digit, confirmation missing, confirmation different. The length message carries the
  // required 8 as its argument.
  const Case cases[] = {
      {"", "13572468", "13572468", "BAS0098"},     {"1111", "1357246", "1357246", "QVMF006  ;8"},
      {"1111", "11111111", "11111111", "QVMF007"}, {"1111", "13572468", "", "BAS0057"},
      {"1111", "13572468", "13572469", "BAS0058"},
  };
  base::TNewKeyRegistrationFrm form(view_, 0);
  for (const Case& c : cases) {
    ClearBoxes();
    TypeCodeAndPin(c.code, c.pin, c.confirmation);
    form.OkBtnClick();
    EXPECT_EQ(Boxes(), std::vector<std::string>{c.message}) << c.pin;
  }
  EXPECT_TRUE(com_.Requests("Comm").empty());
  // Only code checks that fail at the host are counted, so these refusals do not bring the dialog
  // nearer to closing.
  EXPECT_EQ(form.m_nErrCount, 0);
}

TEST_F(KeyRegistrationTest, FifthFailedCodeCheckClosesTheDialog) {
  com_.On("Comm", "QVCODCHK").Always().Fail("QVCM200 wrong code");
  base::TNewKeyRegistrationFrm form(view_, 0);
  TypeCodeAndPin("1111", "13572468", "13572468");
  for (int i = 1; i <= 4; ++i) {
    form.OkBtnClick();
    EXPECT_EQ(form.ModalResult(), forms::kModalNone) << i;
  }
  form.OkBtnClick();
  EXPECT_EQ(form.m_nErrCount, 5);
  EXPECT_EQ(Boxes().back(), "BAS0095");
  EXPECT_EQ(form.ModalResult(), forms::kModalCancel);
  // The code is checked before the key is touched, so five failures leave the starting PIN in
  // place.
  EXPECT_TRUE(Key().pinChanges.empty());
  EXPECT_EQ(com_.Requests("Comm").at(0).mode, 2022);
}

TEST_F(KeyRegistrationTest, RegistrationReplacesTheStartingPinAndWritesTheCertificates) {
  com_.On("Comm", "QVCODCHK").Always().Reply(QVIniPlus());
  engine_->registered = false;  // the download fails (told by the download itself)
  base::TNewKeyRegistrationFrm form(view_, 0);
  TypeCodeAndPin("1111", "13572468", "13572468");
  form.OkBtnClick();
  EXPECT_FALSE(form.m_bRegistered);
  EXPECT_EQ(form.ModalResult(), forms::kModalNone);
  // The PIN was replaced; a second press starts again from the starting PIN, which the key now
  // refuses, and nothing more happens.
  form.OkBtnClick();
  // The fake key records refused changes too: both presses asked for a change from 402715, but
  // after the first one the key's PIN was 13572468.
  ASSERT_EQ(Key().pinChanges.size(), 2u);
  EXPECT_EQ(Key().pinChanges[0], (std::pair<std::string, std::string>{"402715", "13572468"}));
  EXPECT_EQ(Boxes().back(), "the key refused the PIN");
  // The count comes from the first press alone; the refused PIN kept the second from reaching the
  // download.
  EXPECT_EQ(engine_->Count("UpdateDoubleCert"), 1);
  EXPECT_EQ(view_.status(), "");

  engine_->registered = true;
  forms::MemoryFormView view;
  base::TNewKeyRegistrationFrm withoutPin(view, 0);
  // Without a new PIN the code alone is enough, and the key's already changed PIN does not matter.
  withoutPin.m_bSetPin = false;
  view.SetText("verifyCodeEd", "2222");
  withoutPin.OkBtnClick();
  EXPECT_TRUE(withoutPin.m_bRegistered);
  EXPECT_EQ(Boxes().back(), "BAS0101");
  // The dialog closes with the cancel result even after success, so callers must look at
  // m_bRegistered to learn the outcome.
  EXPECT_EQ(withoutPin.ModalResult(), forms::kModalCancel) << "closed";
  EXPECT_EQ(Key().pinChanges.size(), 2u);
}

}  // namespace
}  // namespace dialogs_test
