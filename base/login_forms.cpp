/*
 * Runs the online login and the key-PIN login, each as a loop that asks the installed platform
 * dialogs for an answer, tries it and asks again until the attempt ends the dialog or the user
 * cancels. The online form first prepares the proposed name and the login mode, then checks each
 * answer, opens the channel and logs in at the host. The key form opens the key with the PIN and
 * takes the certificate from it, without a host login. Both leave the status and the stored
 * secrets in the shared UserInfo, where later logins find them.
 */
#include "base/login_forms.h"

#include <map>
#include <optional>
#include <vector>

#include "base/base_module.h"
#include "base/config_dialogs.h"
#include "base/engine_objects.h"
#include "base/key_rules.h"
#include "base/online_login.h"
#include "base/scramble_password.h"
#include "base/secret_codec.h"
#include "framework/bindings/t_qv_crypt.h"
#include "framework/common/common_helpers.h"
#include "framework/system/manager_helpers.h"
#include "framework/system/settings_file.h"
#include "framework/system/sys_info.h"
#include "framework/system/t_sys_property.h"
#include "framework/types/t_exception.h"
#include "qvplatform/application_names.h"
#include "qvplatform/login_dialogs.h"
#include "qvplatform/settings.h"

namespace base {
namespace {

constexpr int kPinLength = 8;
constexpr int32_t kFingerprintKey = 5;
constexpr int32_t kFingerprintNotRegistered = 4;

// A binding without this function gives 0, which is neither of the fingerprint types, so the key
// is handled as one with a typed PIN.
int32_t KeyType() { return Crypt().pGetKeyType != nullptr ? Crypt().pGetKeyType() : 0; }

std::string FingerprintPin() { return platform::ReadSetting("FingerprintKeyPin"); }

// The empty text passes, so the caller has to check the length first.
bool IsAlphanumeric(const std::string& text) {
  for (const char ch : text) {
    if (!((ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z'))) {
      return false;
    }
  }
  return true;
}

}  // namespace

// Cuts the given characters from both ends and leaves those in the middle. For "  ab " and a
// blank, first is 2 and the last kept position is 3, so 2 characters remain. A text made up only
// of such characters becomes empty.
void TrimChars(std::string& text, const std::string& chars) {
  const size_t first = text.find_first_not_of(chars);
  if (first == std::string::npos) {
    text.clear();
    return;
  }
  text = text.substr(first, text.find_last_not_of(chars) - first + 1);
}

// ---- The online login dialog -------------------------------------------------------------------

struct TOnlineLoginFrm::Attempt {
  platform::OnlineLoginAnswer answer;
};

TOnlineLoginFrm::TOnlineLoginFrm(uint64_t owner) : owner_(owner) {}

// After a successful login the status is no longer logged out, so the channel stays open for the
// session. After a cancelled one it is released, and also when a TException prevents the status
// from being read.
TOnlineLoginFrm::~TOnlineLoginFrm() {
  try {
    if (g_SysInfo != nullptr && g_SysInfo->UserInfo.GetStatus() == kStatusLoggedOut) {
      COnlineLogin::ReleaseEnvelopeAndChannel();
    }
  } catch (const TException&) {
    COnlineLogin::ReleaseEnvelopeAndChannel();
  }
}

// False makes ShowModal end as cancelled without asking anything; the error has been shown by
// then.
bool TOnlineLoginFrm::InitForm() {
  COnlineLogin::DownloadHostList();
  QVString error;
  const bool prepared = COnlineLogin::InitLogin(loginNames_, error);
  std::map<std::string, std::string> user;
  ReadAppRegistryMap("User", user);
  if (!prepared) {
    m_strResult = error;
    ShowErrorMessage(m_strResult, "");
    return false;
  }
  proposedName_.clear();
  // The first name of the list is proposed unless the name of the last login is also in it: with A
  // and B listed and B stored, B is proposed. Without a list, the stored name is used only if both
  // the last login and the present mode are without certificate.
  if (!loginNames_.empty()) {
    proposedName_ = loginNames_.front();
    for (const QVString& name : loginNames_) {
      if (name == user["LoginName"]) proposedName_ = name;
    }
  } else if (!Info().UserInfo.GetCertLogin() && user["CertLogin"] == "N") {
    proposedName_ = user["LoginName"];
  }
  // Comes after the choice of the name, because it can switch the certificate flag off, and the
  // choice above depends on that flag.
  SetLoginMode(Info().UserInfo.GetCertLogin());
  m_strSelectedName = GetSettingValue("connect", "SelectedName");
  return true;
}

// Keeps the shared certificate flag, certMode_ and fingerprint_ in step, so the mode should be
// changed only through here. A key of type 4 cannot be used for a certificate login: the message
// is shown and all three fall back to password mode.
void TOnlineLoginFrm::SetLoginMode(bool certLogin) {
  Info().UserInfo.SetCertLogin(certLogin);
  const int32_t keyType = KeyType();
  if (certLogin && keyType == kFingerprintNotRegistered) {
    ShowErrorMessage("QVSM649", "");
    Info().UserInfo.SetCertLogin(false);
    certLogin = false;
  }
  certMode_ = certLogin;
  fingerprint_ = certLogin && keyType == kFingerprintKey;
}

int TOnlineLoginFrm::ShowModal() {
  if (!InitForm()) return kModalCancel;
  const std::shared_ptr<platform::LoginDialogs> dialogs = platform::InstalledLoginDialogs();
  while (true) {
    platform::OnlineLoginPrompt prompt;
    prompt.login_names.assign(loginNames_.begin(), loginNames_.end());
    prompt.proposed_name = proposedName_;
    prompt.certificate_mode = certMode_;
    prompt.error_text = lastError_;
    prompt.owner = owner_;
    std::optional<platform::OnlineLoginAnswer> answer = dialogs->AskOnlineLogin(prompt);
    if (!answer) return kModalCancel;
    // The user may have switched the mode in the dialog. SetLoginMode can refuse the switch, so
    // the code after it relies on certMode_ and not on the answer.
    if (answer->certificate_mode != certMode_) SetLoginMode(answer->certificate_mode);
    // The next prompt then shows only the error of the attempt that starts now.
    lastError_.clear();
    if (LoginBtnClick(Attempt{std::move(*answer)})) return kModalOk;
  }
}

// One attempt with one answer; false means that the dialog is asked again. The field checks show
// their own messages and leave lastError_ empty, while refusals and exceptions also put their text
// there for the next prompt.
bool TOnlineLoginFrm::LoginBtnClick(const Attempt& attempt) {
  const platform::OnlineLoginAnswer& answer = attempt.answer;
  GuardField password{answer.password};
  if (!KeyHelper::CheckPasswordEdit(password, false)) return false;
  // The second value is the visibility. In password mode or with a fingerprint key the PIN counts
  // as hidden, and CheckPinEdit skips it.
  GuardField pin{answer.pin, certMode_ && !fingerprint_};
  if (!KeyHelper::CheckPinEdit(pin, kPinLength, false)) return false;
  try {
    COnlineLogin::CreateCommRoute();
  } catch (const TException& e) {
    lastError_ = e.GetMessage();
    ShowErrorMessage(lastError_, "");
    return false;
  }
  // The login lock is given back while the dialog waits, so another thread may have logged in
  // meanwhile; a second login over that session is not started.
  if (Info().UserInfo.GetStatus() != kStatusLoggedOut) return false;
  std::string name = answer.login_name;
  for (const char* blank : {" ", "\t", "\n", "\r"}) TrimChars(name, blank);
  LoginRecord request;
  request["LGNNAM"] = name;
  // From here on the scrambled form is used: it is what goes to the host and what is stored after
  // the login.
  request["LGNPWD"] = ScramblePassword(answer.password);
  const auto refuse = [this](const char* id) {
    lastError_ = id;
    ShowErrorMessage(id, "");
    return false;
  };
  if (request["LGNNAM"].empty()) return refuse("BAS0010");
  if (request["LGNPWD"].empty()) return refuse("BAS0011");
  const bool certLogin = Info().UserInfo.GetCertLogin();
  if (certLogin) {
    // With a fingerprint key the PIN comes from the settings and not from the user, so an unset
    // entry ends in the refusal below.
    request["ICCPWD"] = fingerprint_ ? FingerprintPin() : answer.pin;
    if (request["ICCPWD"].empty()) return refuse("BAS0070");
  }
  try {
    if (COnlineLogin::Login(request, owner_) != 0) return false;
  } catch (const TException& e) {
    lastError_ = e.GetMessage();
    ShowErrorMessage(lastError_, "");
    // Brings certMode_ and fingerprint_ back in line with the shared flag and the key type as they
    // are after the failed login.
    SetLoginMode(Info().UserInfo.GetCertLogin());
    return false;
  }
  TUserInfo& user = Info().UserInfo;
  // Both values were set from this login by StoreLoginFacts. When they are equal, the user still
  // logs in with the user number, and the dialog for changing the login name is opened.
  if (user.GetUserNo() == user.GetLoginName()) {
    char error[256] = {};
    OpenModifyLoginNameDialog(user.GetLoginName(), error, owner_);
  }
  user.SetLoginName(request["LGNNAM"]);
  const std::string iccPwd = certLogin ? request["ICCPWD"] : std::string();
  // An MD5 digest cannot be turned back into the secret. The other applications keep a form that
  // DecodeSecret can read, which a repeated login without a dialog needs.
  if (Info().BaseInfo.GetAppName() == platform::kDesktopApplicationName) {
    user.SetOnlinePwd(Crypt().MD5(request["LGNPWD"]));
    user.SetICCPwd(Crypt().MD5(iccPwd));
  } else {
    user.SetOnlinePwd(EncodeSecret(request["LGNPWD"]));
    user.SetICCPwd(EncodeSecret(iccPwd));
  }
  // Set only after the name and secrets are stored; from now on the destructor leaves the channel
  // open.
  user.SetStatus(kStatusOnline);
  m_strResult.clear();
  return true;
}

// ---- The key-PIN login dialog ------------------------------------------------------------------

TOfflineLoginFrm::TOfflineLoginFrm(uint64_t owner) : owner_(owner) {}

int TOfflineLoginFrm::ShowModal() {
  COnlineLogin::CreateFSE();
  const int32_t keyType = KeyType();
  // Both fingerprint types are first tried with the PIN from the settings, without a prompt. A
  // result of 0, for example because that PIN is empty, leads on to the normal dialog.
  if (keyType == kFingerprintNotRegistered || keyType == kFingerprintKey) {
    if (keyType == kFingerprintNotRegistered) ShowErrorMessage("QVSM649", "");
    const int result = LoginBtnClick(FingerprintPin());
    if (result != 0) return result;
  }
  const std::shared_ptr<platform::LoginDialogs> dialogs = platform::InstalledLoginDialogs();
  while (true) {
    platform::KeyPinPrompt prompt;
    prompt.owner = owner_;
    std::optional<std::string> pin = dialogs->AskKeyPin(prompt);
    if (!pin) return kModalCancel;
    const int result = LoginBtnClick(*pin);
    if (result != 0) return result;
  }
}

// Returns 0 when the PIN should be asked for again, otherwise the result with which the dialog
// closes.
int TOfflineLoginFrm::LoginBtnClick(const std::string& pin) {
  if (pin.empty()) {
    ShowInfoMessage("QVSM046", "");
    return 0;
  }
  // Exactly 8 letters or digits are required here, while the online dialog accepts digits only and
  // takes 8 as a minimum: "abcd1234" passes here and fails there.
  if (pin.size() != static_cast<size_t>(kPinLength) || !IsAlphanumeric(pin)) {
    ShowErrorMessage("QVSM047", "");
    return 0;
  }
  const std::string keyNumber = Crypt().GetKeyNo(false);
  if (keyNumber.empty()) {
    ShowErrorMessage("QVSM048", "");
    return 0;
  }
  TUserInfo& user = Info().UserInfo;
  // Set before the PIN is tried, so the number of this key stays in UserInfo even if the PIN is
  // refused.
  user.SetICNo(keyNumber);
  std::vector<char> error(256, '\0');
  // A return value of 0 is the failure, and its text is read from the buffer, which is zeroed
  // beforehand so that it is a valid string even if nothing is written.
  if (Crypt().pInitFSE(1, pin.c_str(), error.data()) == 0) {
    ShowErrorMessage(std::string(error.data()), "");
    return 0;
  }
  const std::string certificate = Crypt().ReadCert();
  // A key without certificate needs the new key registration, which is not offered here: the
  // login ends as a registration the user did not complete.
  if (certificate.empty()) return kModalCancel;
  user.SetCert(certificate);
  user.SetStatus(kStatusKeyOnly);
  user.SetCertLogin(true);
  // The key login already stands at this point, so a failure is shown and the dialog still closes
  // as successful. The steps after the failing one are skipped.
  try {
    SysProps().LoadWithKey();
    user.SetICCPwd(EncodeSecret(pin));
    Info().LocalFile.SetDataDirs(Info().BaseInfo.GetServerTime().GetDate(), keyNumber);
  } catch (const TException& e) {
    ShowErrorMessage("QVSM076  ;" + LocalizeMessage(e.GetMessage(), true), "");
  }
  return kModalOk;
}

}  // namespace base
