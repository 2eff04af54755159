/*
 * Runs the online login from filling the name box to marking the user online. InitForm prepares
 * the engine and offers the names, and SetLoginMode switches between password and certificate
 * login, keeping the choice in the shared user information. LoginBtnClick reads that choice,
 * validates the fields, logs in through the engine and stores the session's secrets. The
 * destructor gives the channel back if the user is still logged out.
 */
#include "base/dialogs/online_login_form.h"

#include <map>

#include "base/base_module.h"
#include "base/config_dialogs.h"
#include "base/dialogs/dialog_engine.h"
#include "base/dialogs/dialog_runners.h"
#include "base/dialogs/form_controls.h"
#include "base/dialogs/key_type.h"
#include "base/engine_objects.h"
#include "base/scramble_password.h"
#include "base/secret_codec.h"
#include "forms/form_view_controls.h"
#include "framework/bindings/t_qv_crypt.h"
#include "framework/common/common_helpers.h"
#include "framework/system/manager_helpers.h"
#include "framework/system/settings_file.h"
#include "framework/system/sys_info.h"
#include "framework/types/t_exception.h"
#include "qvplatform/application_names.h"

namespace base {
namespace {

constexpr int kPinLength = 8;
constexpr int kPasswordModeHeight = 170;
constexpr int kFingerprintHeight = 180;
constexpr int kPinModeHeight = 190;

std::string ModeCaption(const char* id) { return LocalizeMessage(id, true); }

}  // namespace

// Strips the given characters from both ends and keeps those inside. With a blank as the
// character, two blanks, ab and one blank give first 2 and last 3, so 3 - 2 + 1 = 2 characters
// remain. Text made up only of such characters becomes empty.
void TrimChars(std::string& text, const std::string& chars) {
  const size_t first = text.find_first_not_of(chars);
  if (first == std::string::npos) {
    text.clear();
    return;
  }
  text = text.substr(first, text.find_last_not_of(chars) - first + 1);
}

TOnlineLoginFrm::TOnlineLoginFrm(forms::FormView& view, uint64_t owner)
    : forms::FormLogic(view, owner) {
  view_.SetMaxLength("IccPwdEd", kPinLength);
  view_.SetMaxLength("LgnPwdEd", 20);
}

TOnlineLoginFrm::~TOnlineLoginFrm() {
  try {
    // After a successful login the status is no longer logged out, so the channel stays open for
    // the session. If reading the status raises a TException, the handler releases it as well.
    if (Info().UserInfo.GetStatus() == kStatusLoggedOut) Engine()->ReleaseEnvelopeAndChannel();
  } catch (const TException&) {
    Engine()->ReleaseEnvelopeAndChannel();
  }
}

// Keeps the text in lastError_ as well as showing it; a new login attempt clears it.
void TOnlineLoginFrm::ShowError(const std::string& text) {
  lastError_ = text;
  ShowErrorMessage(text, "");
}

void TOnlineLoginFrm::Refuse(const std::string& id, const std::string& control) {
  ShowError(id);
  FocusAfterRefusal(control);
}

// Runs again from btnCommConfigClick when another connection was selected, so it must stay
// repeatable on a form already filled.
void TOnlineLoginFrm::InitForm() {
  Engine()->DownloadHostList();
  SetStatusText("BAS0034");
  QVStringVector names;
  QVString error(m_strResult);
  const bool prepared = Engine()->InitLogin(names, error);
  // The earlier result text is replaced only when the preparation failed.
  if (!prepared) m_strResult = error;
  SetStatusText("");
  std::map<std::string, std::string> user;
  ReadAppRegistryMap("User", user);
  if (!prepared) {
    ShowError(m_strResult);
    Close();
  } else {
    forms::ViewComboBoxEx combo(view_, "LgnNamCbx");
    combo.Init(std::vector<std::string>(names.begin(), names.end()));
    if (!names.empty()) {
      // The stored login name is preselected if it is in the list, otherwise the first entry: with
      // names A and B and B stored, the index is 1.
      int chosen = 0;
      for (size_t i = 0; i < names.size(); ++i) {
        if (names[i] == user["LoginName"]) {
          chosen = static_cast<int>(i);
          break;
        }
      }
      combo.Index(chosen);
      view_.SetFocus("LgnPwdEd");
    } else if (!Info().UserInfo.GetCertLogin() && user["CertLogin"] == "N") {
      combo.SetAnsiString(user["LoginName"]);
      view_.SetFocus("LgnPwdEd");
    }
    view_.SetEnabled("LoginBtn", true);
    view_.SetEnabled("ExitBtn", true);
    SetLoginMode(Info().UserInfo.GetCertLogin());
    // Remembered so that btnCommConfigClick can tell whether the selection changed.
    m_strSelectedName = GetSettingValue("connect", "SelectedName");
  }
  view_.PlaceOver("lbFingerPrintTip", "IccPwdEd", std::nullopt);
  view_.Emphasise("lbFingerPrintTip");
}

// Stores the mode before it lays out the form, because LoginBtnClick takes it from the user
// information and not from the controls.
void TOnlineLoginFrm::SetLoginMode(bool certLogin) {
  TUserInfo& user = Info().UserInfo;
  user.SetCertLogin(certLogin);
  const int32_t keyType = KeyType();
  // Certificate login needs a registered fingerprint on such a key, so the mode falls back to
  // password login, both in the stored setting and in the local value used below.
  if (certLogin && keyType == kFingerprintNotRegistered) {
    ShowError("QVSM649");
    user.SetCertLogin(false);
    certLogin = false;
  }
  SetStatusText("");
  // All the PIN controls are hidden first, so each mode below only has to show its own.
  for (const char* control : {"IccPwdLb", "IccPwdEd", "lbFingerPrintTip"}) {
    view_.SetVisible(control, false);
  }
  if (!certLogin) {
    view_.SetText("LgnTyp", ModeCaption("BAS0072"));
    view_.SetHeight(kPasswordModeHeight);
    return;
  }
  view_.SetText("LgnTyp", ModeCaption("BAS0073"));
  if (keyType == kFingerprintKey) {
    view_.SetHeight(kFingerprintHeight);
    view_.SetVisible("lbFingerPrintTip", true);
    // The PIN field stays hidden in this mode but must be filled, since LoginBtnClick reads the
    // PIN from it for either kind of key.
    view_.SetText("IccPwdEd", FingerprintPin());
  } else {
    view_.SetHeight(kPinModeHeight);
    view_.SetVisible("IccPwdLb", true);
    view_.SetVisible("IccPwdEd", true);
  }
}

void TOnlineLoginFrm::LgnTypClick() {
  // The caption serves as the mode's state: the password caption switches to certificate login,
  // and any other text switches back. It has to be compared with the same localized message that
  // SetLoginMode wrote.
  SetLoginMode(view_.Text("LgnTyp") == ModeCaption("BAS0072"));
}

void TOnlineLoginFrm::LoginBtnClick(const std::string&) {
  lastError_.clear();
  if (!CheckGuardPassword(*this, "LgnPwdEd", "ExitBtn", false)) return;
  if (!CheckGuardPin(*this, "IccPwdEd", "ExitBtn", kPinLength, false)) return;
  SetStatusText("BAS0034");
  try {
    Engine()->CreateCommRoute();
  } catch (const TException& e) {
    ShowError(e.GetMessage());
    return;
  }
  TUserInfo& user = Info().UserInfo;
  // Only a logged-out user can go on; otherwise a further click would log in a second time.
  if (user.GetStatus() != kStatusLoggedOut) return;
  // The exit checks run for plain edits and combo boxes only; this form has none of those (its
  // name box is the extended combo box, its secrets secure-input fields), so the flag stays set.
  CheckFlag() = true;
  std::string name = forms::ViewComboBoxEx(view_, "LgnNamCbx").GetAnsiString();
  for (const char* blank : {" ", "\t", "\n", "\r"}) TrimChars(name, blank);
  LoginRecord request;
  request["LGNNAM"] = name;
  try {
    // Scrambled before the record is checked for empty fields, so the emptiness test below sees
    // the scrambled text.
    request["LGNPWD"] = ScramblePassword(view_.Text("LgnPwdEd"));
  } catch (const TException& e) {
    // A character the scrambling does not take: shown, the field focused, nothing sent.
    Refuse(e.GetMessage(), "LgnPwdEd");
    return;
  }
  if (request["LGNNAM"].empty()) return Refuse("BAS0010", "LgnNamCbx");
  if (request["LGNPWD"].empty()) return Refuse("BAS0011", "LgnPwdEd");
  // Read once before the login, so that the PIN stored afterwards matches the mode in which the
  // request was made.
  const bool certLogin = user.GetCertLogin();
  if (certLogin) {
    request["ICCPWD"] = view_.Text("IccPwdEd");
    if (request["ICCPWD"].empty()) return Refuse("BAS0070", "IccPwdEd");
  }
  SetStatusText("BAS0071");
  try {
    // A result other than 0 leaves the dialog open without a message from here; errors raised as
    // TException are shown below.
    if (Engine()->Login(request, owner()) != 0) {
      SetStatusText("");
      return;
    }
  } catch (const TException& e) {
    ShowError(e.GetMessage());
    // Lays the form out again for the mode now stored and reads the key type afresh, as the key
    // may have been changed; it also clears the status text.
    SetLoginMode(user.GetCertLogin());
    return;
  }
  if (user.GetUserNo() == user.GetLoginName()) {
    char error[256] = {};
    OpenModifyLoginNameDialog(user.GetLoginName(), error, 0);
  }
  user.SetLoginName(request["LGNNAM"]);
  const std::string pin = certLogin ? request["ICCPWD"] : std::string();
  // The stored form of both secrets depends on the application's name, so code that reads them
  // must know which branch wrote them. For a password login the PIN is an empty text.
  if (Info().BaseInfo.GetAppName() == platform::kDesktopApplicationName) {
    user.SetOnlinePwd(Crypt().MD5(request["LGNPWD"]));
    user.SetICCPwd(Crypt().MD5(pin));
  } else {
    user.SetOnlinePwd(EncodeSecret(request["LGNPWD"]));
    user.SetICCPwd(EncodeSecret(pin));
  }
  // From here on the destructor no longer releases the channel.
  user.SetStatus(kStatusOnline);
  m_strResult.clear();
  lastError_.clear();
  SetModalResult(forms::kModalOk);
}

void TOnlineLoginFrm::ExitBtnClick() { SetModalResult(forms::kModalCancel); }

void TOnlineLoginFrm::FormKeyDown(const std::string& sender, int key) {
  if (key != forms::kKeyEnter) return;
  view_.SetFocus("LoginBtn");
  LoginBtnClick(std::string());
  if (!sender.empty()) view_.SetFocus(sender);
}

void TOnlineLoginFrm::btnCommConfigClick() {
  try {
    RunCommConfigDialog(ApplicationHandle());
    // The name list is rebuilt only if the selected connection changed; otherwise the typed input
    // is kept.
    if (GetSettingValue("connect", "SelectedName") != m_strSelectedName) InitForm();
  } catch (const TException& e) {
    ShowError(e.GetMessage());
  } catch (...) {
    ShowError("Exception!");
  }
}

void TOnlineLoginFrm::LgnPwdEdExit() {
  // The result goes into the shared check flag, which LoginBtnClick sets to true once its own
  // checks have passed.
  CheckFlag() = CheckGuardPassword(*this, "LgnPwdEd", "ExitBtn", false);
}

void TOnlineLoginFrm::IccPwdEdExit() {
  CheckFlag() = CheckGuardPin(*this, "IccPwdEd", "ExitBtn", kPinLength, false);
}

}  // namespace base
