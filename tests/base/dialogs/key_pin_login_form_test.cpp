// The key-PIN login dialog: the PIN rules, the key opened with the PIN, the fingerprint keys'
// automatic login, the registration of a key without certificate and the facts it stores.
#include "base/dialogs/key_pin_login_form.h"

#include <algorithm>
#include <filesystem>
#include <string>

#include "base/dialogs/dialog_runners.h"
#include "base/secret_codec.h"
#include "dialog_fixture.h"
#include "framework/system/sys_prop_keys.h"
#include "qvplatform/paths.h"

namespace dialogs_test {
namespace {

// Drives the key-PIN login against the fake key, whose PIN, type, number and certificate decide
// how each login goes. A press passes the dialog's own PIN rule, opens the key through InitFSE,
// registers the key first if it has no certificate, and then records the login in the user
// information. SetUp writes the parameter files because a login loads them and shows a box when
// one is missing. Tests that build a second form give it a view of its own, and Press types only
// into view_.
class KeyPinLoginTest : public DialogTest {
 protected:
  void SetUp() override { WriteParameterFiles(); }

  // Types the PIN and presses the login button.
  void Press(base::TOfflineLoginFrm& form, const std::string& pin) {
    view_.SetText("IccPwdEd", pin);
    form.LoginBtnClick("LoginBtn");
  }
};

TEST_F(KeyPinLoginTest, PinMustBeEightLettersOrDigits) {
  struct Case {
    const char* pin;
    const char* message;
    platform::MessageBoxIcon icon;
  };
  // The first wrong PIN has seven characters. The last two have eight, so they are refused for the
  // blank and the hyphen and not for their length.
  const Case cases[] = {
      {"", "QVSM046", platform::MessageBoxIcon::kInformation},
      {"1234567", "QVSM047", platform::MessageBoxIcon::kError},
      {"1234 567", "QVSM047", platform::MessageBoxIcon::kError},
      {"1234-567", "QVSM047", platform::MessageBoxIcon::kError},
  };
  base::TOfflineLoginFrm form(view_, 0);
  form.InitForm();
  for (const Case& c : cases) {
    ClearBoxes();
    Press(form, c.pin);
    EXPECT_EQ(Boxes(), std::vector<std::string>{c.message}) << c.pin;
    EXPECT_EQ(Icons(), std::vector<platform::MessageBoxIcon>{c.icon});
    EXPECT_EQ(view_.ActiveControl(), "IccPwdEd");
  }
  // The key must not see a PIN that the dialog itself refuses, so InitFSE was not called.
  EXPECT_TRUE(Key().openedWith.empty());
  // Letters pass the dialog's own rule; the key decides.
  Key().pin = "Ab3dEf7h";
  Press(form, "Ab3dEf7h");
  EXPECT_EQ(form.ModalResult(), forms::kModalOk);
}

TEST_F(KeyPinLoginTest, LoginRecordsAKeyOnlyLogin) {
  base::TOfflineLoginFrm form(view_, 0);
  form.InitForm();
  EXPECT_EQ(engine_->calls, std::vector<std::string>{"CreateFSE"});
  // Eight digits pass the dialog's rule, so this refusal and its text come from InitFSE.
  Press(form, "87654321");  // the key refuses it
  EXPECT_EQ(Boxes(), std::vector<std::string>{"wrong PIN"});
  // The key's number is recorded even though the login failed; the status stays 0 until the key
  // opens.
  EXPECT_EQ(User().GetICNo(), "KEY0001");
  EXPECT_EQ(User().GetStatus(), 0);
  Press(form, "13572468");
  EXPECT_EQ(form.ModalResult(), forms::kModalOk);
  EXPECT_EQ(form.ResultText(), "");
  EXPECT_EQ(User().GetStatus(), 2);
  EXPECT_TRUE(User().GetCertLogin());
  EXPECT_EQ(User().GetCert(), "LOGIN-CERT");
  // The PIN is kept in encoded form, so it has to be decoded before comparing.
  EXPECT_EQ(base::DecodeSecret(User().GetICCPwd()), "13572468");
  EXPECT_TRUE(com_.Requests("Comm").empty()) << "no host transaction";
  // Still one box, the one from the refused PIN: the successful login adds none.
  EXPECT_EQ(Boxes().size(), 1u) << Boxes().back();

  // No key answers: nothing is opened.
  Key().number.clear();
  forms::MemoryFormView view;
  base::TOfflineLoginFrm again(view, 0);
  view.SetText("IccPwdEd", "13572468");
  // Press would type into view_, so the handler is called directly for this form's own view.
  again.LoginBtnClick("");
  EXPECT_EQ(Boxes().back(), "QVSM048");
  EXPECT_EQ(again.ModalResult(), forms::kModalNone);
}

TEST_F(KeyPinLoginTest, ParameterFilesThatFailAreShownAndTheLoginStands) {
  // Takes away one of the files written by SetUp; the others remain in place.
  std::filesystem::remove(env_.propDir() + "sysparam.ini");
  base::TOfflineLoginFrm form(view_, 0);
  Press(form, "13572468");
  EXPECT_EQ(form.ModalResult(), forms::kModalOk);
  ASSERT_EQ(Boxes().size(), 1u);
  // The layer leaves ids as they are, so the box shows the raw message: its id, the separator and
  // then the inner failure, which names the file.
  EXPECT_EQ(Boxes()[0].rfind("QVSM076  ;", 0), 0u) << Boxes()[0];
  EXPECT_NE(Boxes()[0].find("sysparam.ini"), std::string::npos) << Boxes()[0];
  EXPECT_EQ(User().GetStatus(), 2);
}

// On a BIG5 system the failure's message (made in the installation's language, naming its file in
// the system's form) is shown as it was made, not put into the language a second time.
TEST_F(KeyPinLoginTest, TheParameterFilesFailureReadsRightOnABig5System) {
  auto big5 = std::make_shared<FakeLanguageLayer>(950);
  big5->AddMessage("QVSM076", platform::Cp950(u8"加載系統參數失敗：%1"));
  big5->AddMessage("QVFR040", platform::Cp950(u8"讀取文件%1失敗"));
  // Replaces the fixture's 936 layer until the end of this test.
  ScopedLanguageLayer traditional(big5);
  std::filesystem::remove(env_.propDir() + "sysparam.ini");
  base::TOfflineLoginFrm form(view_, 0);
  Press(form, "13572468");
  EXPECT_EQ(form.ModalResult(), forms::kModalOk);
  ASSERT_EQ(Boxes().size(), 1u);
  const std::string file =
      platform::ToLinuxPath(GDM::GetString(sys_prop::kPropDir)) + "sysparam.ini";
  // The inner QVFR040 message, already complete with its file name, fills %1 of QVSM076; each id
  // therefore appears once, before its own text.
  EXPECT_EQ(Boxes()[0], "QVSM076: " + platform::Cp950(u8"加載系統參數失敗：") + "QVFR040: " +
                            platform::Cp950(u8"讀取文件") + file + platform::Cp950(u8"失敗"));
  EXPECT_EQ(Boxes()[0].find('\\'), std::string::npos) << "a path in the system's form";
}

TEST_F(KeyPinLoginTest, FingerprintKeysLogInWithoutATypedPin) {
  // The PIN used for fingerprint keys comes from this setting, so it has to equal the key's PIN
  // for the login to succeed.
  SetSetting("FingerprintKeyPin", "24681357");
  Key().pin = "24681357";
  Key().type = 5;
  base::TOfflineLoginFrm form(view_, 0);
  // Key type 5 makes InitForm log in by itself: the form ends with OK although no button was
  // pressed.
  form.InitForm();
  EXPECT_EQ(form.ModalResult(), forms::kModalOk);
  EXPECT_EQ(Key().openedWith, std::vector<std::string>{"24681357"});
  EXPECT_FALSE(view_.Visible("IccPwdEd"));
  EXPECT_EQ(view_.At("lbFingerPrintTip").left, 70);
  EXPECT_TRUE(Boxes().empty()) << Boxes().front();

  // Not registered: told, the button disabled, the login tried all the same; Enter tries again.
  Key() = FakeKey();
  // The reset key has its default PIN 13572468 again while the setting still says 24681357, so the
  // automatic login is refused.
  Key().type = 4;
  forms::MemoryFormView view;
  base::TOfflineLoginFrm unregistered(view, 0);
  unregistered.InitForm();
  EXPECT_EQ(Boxes().back(), "wrong PIN");
  EXPECT_NE(std::find(Boxes().begin(), Boxes().end(), "QVSM649"), Boxes().end());
  EXPECT_FALSE(view.Enabled("LoginBtn"));
  EXPECT_EQ(view.status(), "BAS0090");
  // Now the key matches the setting, and Enter succeeds although the login button is disabled.
  Key().pin = "24681357";
  unregistered.FormKeyDown("", forms::kKeyEnter);
  EXPECT_EQ(unregistered.ModalResult(), forms::kModalOk);
}

TEST_F(KeyPinLoginTest, AKeyWithoutCertificateIsRegisteredFirst) {
  Key().certificate.clear();
  com_.On("Comm", "CTCTFQRY").Always().Reply(QVIniPlus());
  com_.On("Comm", "QVCODCHK").Always().Reply(QVIniPlus());
  base::TOfflineLoginFrm cancelled(view_, 0);
  // No registration answer is queued, so the dialog opened by the login is cancelled.
  Press(cancelled, "13572468");  // the registration is cancelled: so is the login
  EXPECT_EQ(cancelled.ModalResult(), forms::kModalCancel);
  EXPECT_EQ(cancelled.ResultText(), "");
  EXPECT_EQ(User().GetStatus(), 0);
  ASSERT_EQ(dialogs_->registrationPrompts().size(), 1u);
  EXPECT_FALSE(dialogs_->registrationPrompts()[0].pin_asked);

  // Only the code is filled in: this registration does not ask for a new PIN, since the user has
  // just typed the current one.
  dialogs_->KeyRegistrations().push_back({"654321", "", ""});
  // Plays the download writing a certificate into the key. The login has to read the key again
  // afterwards, or it would record an empty certificate.
  engine_->onUpdateDoubleCert = [] { Key().certificate = "BANK-CERT"; };
  forms::MemoryFormView view;
  base::TOfflineLoginFrm registered(view, 0);
  view.SetText("IccPwdEd", "13572468");
  registered.LoginBtnClick("");
  EXPECT_EQ(registered.ModalResult(), forms::kModalOk);
  EXPECT_EQ(engine_->Count("UpdateDoubleCert"), 1);
  EXPECT_EQ(User().GetStatus(), 2);
  EXPECT_EQ(User().GetCert(), "BANK-CERT") << "the login is the downloaded certificate's";
  EXPECT_TRUE(Key().pinChanges.empty()) << "the login's registration asks no new PIN";
}

}  // namespace
}  // namespace dialogs_test
