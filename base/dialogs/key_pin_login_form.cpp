#include "base/dialogs/key_pin_login_form.h"

#include <vector>

#include "base/base_module.h"
#include "base/dialogs/dialog_engine.h"
#include "base/dialogs/dialog_runners.h"
#include "base/dialogs/key_type.h"
#include "base/engine_objects.h"
#include "base/secret_codec.h"
#include "framework/bindings/t_qv_crypt.h"
#include "framework/common/common_helpers.h"
#include "framework/system/manager_helpers.h"
#include "framework/system/sys_info.h"
#include "framework/system/t_sys_property.h"
#include "framework/text/validators.h"
#include "framework/types/t_exception.h"
#include "qvplatform/literal_text.h"

namespace base {
namespace {

constexpr size_t kPinLength = 8;
constexpr int kFingerprintTipLeft = 70;
constexpr size_t kErrorSize = 256;

// A failure's text in the installation's language. A message id is looked up; any other text is
// a message made already (the parameter files' QVFR040 names its file) and is kept: put into the
// current charset a second time, a BIG5 system's traditional text would turn into other
// characters.
std::string FailureText(const std::string& text) {
  return IsMessageIdText(text) ? LocalizeMessage(text, true) : text;
}

}  // namespace

TOfflineLoginFrm::TOfflineLoginFrm(forms::FormView& view, uint64_t owner)
    : forms::FormLogic(view, owner) {
  view_.SetMaxLength("IccPwdEd", static_cast<int>(kPinLength));
}

void TOfflineLoginFrm::InitForm() {
  Engine()->CreateFSE();
  view_.PlaceOver("lbFingerPrintTip", "IccPwdEd", std::nullopt);
  view_.Emphasise("lbFingerPrintTip");
  const int32_t keyType = KeyType();
  const std::string unregistered = LocalizeMessage("BAS0090", true);
  if (keyType != kFingerprintKey && keyType != kFingerprintNotRegistered) return;
  view_.SetVisible("ICPWLb", false);
  view_.SetVisible("IccPwdEd", false);
  view_.SetText("IccPwdEd", FingerprintPin());
  view_.PlaceOver("lbFingerPrintTip", "IccPwdEd", kFingerprintTipLeft);
  view_.SetVisible("lbFingerPrintTip", true);
  if (keyType == kFingerprintNotRegistered) {
    ShowErrorMessage("QVSM649", "");
    view_.SetText("lbFingerPrintTip", view_.Text("lbFingerPrintTip") +
                                          LocalizeMessage(platform::Cp936(u8"(未注册指纹)"), true));
    view_.ShowStatus(unregistered);
    view_.SetEnabled("LoginBtn", false);
  }
  LoginBtnClick("LoginBtn");
}

void TOfflineLoginFrm::LoginBtnClick(const std::string&) {
  const std::string pin = view_.Text("IccPwdEd");
  if (pin.empty()) {
    ShowInfoMessage("QVSM046", "");
    view_.SetFocus("IccPwdEd");
    return;
  }
  if (pin.size() != kPinLength || !IsAlphanumeric(pin)) {
    ShowErrorMessage("QVSM047", "");
    view_.SetFocus("IccPwdEd");
    return;
  }
  const std::string keyNumber = Crypt().GetKeyNo(false);
  if (keyNumber.empty()) {
    ShowErrorMessage("QVSM048", "");
    return;
  }
  TUserInfo& user = Info().UserInfo;
  user.SetICNo(keyNumber);
  std::vector<char> error(kErrorSize, '\0');
  if (Crypt().pInitFSE == nullptr || Crypt().pInitFSE(1, pin.c_str(), error.data()) == 0) {
    ShowErrorMessage(std::string(error.data()), "");
    return;
  }
  std::string certificate = Crypt().ReadCert();
  if (certificate.empty()) {
    if (!RunNewKeyRegistrationDialog(ApplicationHandle(), false)) {
      Close();
      return;
    }
    // The registration wrote the bank's certificate into the key: the login is that
    // certificate's, so that the certificate view shows it (the empty text read before it shows
    // nothing but an error).
    certificate = Crypt().ReadCert();
  }
  user.SetCert(certificate);
  user.SetStatus(kStatusKeyOnly);
  user.SetCertLogin(true);
  try {
    SysProps().LoadWithKey();
    user.SetICCPwd(EncodeSecret(pin));
    Info().LocalFile.SetDataDirs(Info().BaseInfo.GetServerTime().GetDate(), keyNumber);
  } catch (const TException& e) {
    ShowErrorMessage("QVSM076  ;" + FailureText(e.GetMessage()), "");
  }
  SetModalResult(forms::kModalOk);
}

void TOfflineLoginFrm::FormKeyDown(const std::string&, int key) {
  if (key == forms::kKeyEnter) LoginBtnClick(std::string());
}

}  // namespace base
