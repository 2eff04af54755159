#include "base/dialogs/new_user_form.h"

#include "base/dialogs/dialog_engine.h"
#include "base/dialogs/form_controls.h"
#include "base/dialogs/host_steps.h"
#include "base/dialogs/login_name_change_form.h"
#include "base/engine_objects.h"
#include "base/key_rules.h"
#include "forms/form_view_controls.h"
#include "framework/common/common_helpers.h"
#include "framework/system/manager_helpers.h"
#include "framework/system/t_sys_property.h"
#include "framework/types/str_util.h"
#include "framework/types/t_exception.h"
#include "qvplatform/literal_text.h"

namespace base {
namespace {

constexpr int kPinLength = 8;
constexpr int kDocumentLength = 4;
constexpr int kMaximumFailures = 5;

std::string Text(std::u8string_view literal) { return platform::Cp936(literal); }

// The contact lines of a code request's reply.
std::string ContactText(const QVIniPlus& reply) {
  std::string text =
      Text(u8"验证码已经发送到您登记的联系方式，请查看并在接着的界面输入验证码及设置密码。");
  const std::string mobile = reply.GetField("NTUSRINIZ", "NTFMBP", 0);
  if (!mobile.empty()) text += Text(u8"手机[*******") + MobileTail(mobile) + "]  ";
  std::string mail = reply.GetField("NTUSRINIZ", "NTFEML", 0);
  if (!mail.empty()) {
    mail = StrUtil::Trim(mail);
    const size_t at = mail.find('@');
    if (at != std::string::npos && at > 2) mail = mail.substr(at - 2);
    text += "Email[***" + mail + "]";
  }
  return text;
}

}  // namespace

bool& TNewUserRegistrationFrm::CommRouteCreated() {
  // QVCom's channel belongs to the thread that opened it, so the flag is the thread's own: a
  // dialog on another thread opens that thread's channel.
  thread_local bool created = false;
  return created;
}

TNewUserRegistrationFrm::TNewUserRegistrationFrm(forms::FormView& view, uint64_t owner)
    : forms::FormLogic(view, owner) {
  view_.SetMaxLength("newPasswordEd", kPinLength);
  view_.SetMaxLength("confirmPasswordEd", kPinLength);
  view_.SetMaxLength("edCertId", kDocumentLength);
  SysProps().LoadWithKey();
}

void TNewUserRegistrationFrm::btnSendCodeClick() {
  SetStatusText(Text(u8"正在发送验证码..."));
  const std::string user = view_.Text("edUsrNbr");
  if (forms::TrimControlText(user).empty()) {
    ShowErrorMessage(Text(u8"用户编号或登录名必须输入！"), "");
    view_.SetFocus("edUsrNbr");
    return;
  }
  try {
    Engine()->CreateFSE();
    if (!CommRouteCreated()) {
      CreateCommRouteOutsideLogin();
      CommRouteCreated() = true;
    }
    const QVIniPlus reply = HostStep(kModeUserInit, "NTUSRINI", "NTUSRINIX", {{"LGNNAM", user}});
    if (reply.GetField("NTUSRINIZ", "INIFLG", 0) != "Y") return;
    ShowInfoMessage(ContactText(reply), "");
    m_strCertType = reply.GetField("NTUSRINIZ", "CTFTYP", 0);
    view_.SetText("certTypeEd", SysProps().GetSysParam("NCCTFTYP")[m_strCertType]);
    const std::string proposed = reply.GetField("NTUSRINIZ", "LGNNAM", 0);
    if (proposed.size() == 1 || (proposed.size() > 1 && !IsBankUserNumberForm(proposed))) {
      view_.SetText("newLoginNameEd", proposed);
    }
    view_.SetEnabled("edUsrNbr", false);
    view_.SetEnabled("btnSendCode", false);
    SetStatusText("");
  } catch (const TException& e) {
    ShowErrorMessage(e.GetMessage(), "");
    SetStatusText("");
  }
}

bool TNewUserRegistrationFrm::InputAccepted(const std::string& loginName,
                                            const std::string& password) {
  const auto refuse = [this](const std::string& text, const char* control) {
    ShowErrorMessage(text, "");
    view_.SetFocus(control);
    return false;
  };
  if (view_.Text("verifyCodeEd").empty()) return refuse(Text(u8"请输入验证码"), "verifyCodeEd");
  if (view_.Text("edCertId").empty()) return refuse(Text(u8"证件号必须输入"), "edCertId");
  if (loginName.empty()) return refuse(Text(u8"新登录用户名必须输入"), "newLoginNameEd");
  if (loginName.size() > 1 && IsBankUserNumberForm(loginName)) {
    return refuse("BAS0067", "newLoginNameEd");
  }
  if (!IsLegalName(loginName)) return refuse("BAS0068", "newLoginNameEd");
  if (!CheckGuardPin(*this, "newPasswordEd", "", kPinLength, true)) return false;
  const std::string typed = view_.Text("newPasswordEd");
  const std::string confirmation = view_.Text("confirmPasswordEd");
  if (typed.empty()) return refuse("BAS0056", "newPasswordEd");
  if (confirmation.empty()) return refuse("BAS0057", "confirmPasswordEd");
  if (typed != confirmation) return refuse("BAS0058", "newPasswordEd");
  if (!CheckPinText(password, kPinLength, true)) return false;
  if (password.size() != static_cast<size_t>(kPinLength)) {
    return refuse(Text(u8"密码必须是8位数字"), "newPasswordEd");
  }
  return true;
}

void TNewUserRegistrationFrm::CountFailure(int& count, const std::string& farewell) {
  ++count;
  if (count < kMaximumFailures) return;
  ShowErrorMessage(farewell, "");
  SetModalResult(forms::kModalCancel);
}

void TNewUserRegistrationFrm::OkBtnClick() {
  const std::string loginName = forms::TrimControlText(view_.Text("newLoginNameEd"));
  const std::string password = forms::TrimControlText(view_.Text("newPasswordEd"));
  if (!InputAccepted(loginName, password)) return;
  SetStatusText(Text(u8"正在核对验证码..."));
  try {
    HostStep(kModeCodeCheck, "QVCODCHK", "QVCODCHKX", {{"CHKCOD", view_.Text("verifyCodeEd")}});
  } catch (const TException& e) {
    view_.SetFocus("verifyCodeEd");
    ShowErrorMessage(e.GetMessage(), "");
    SetStatusText("");
    CountFailure(m_nCodeErrCount,
                 Text(u8"验证码输入错误次数过多，将关闭界面，请重新启动程序或登录！"));
    return;
  } catch (...) {
    ShowErrorMessage(Text(u8"未知报错"), "");
    SetStatusText("");
    return;
  }
  SetStatusText(Text(u8"正在核对用户输入信息..."));
  try {
    const QVIniPlus reply = HostStep(kModeLoggedIn, "NTSETUSR", "NTSETUSRX",
                                     {{"LGNNAM", view_.Text("edUsrNbr")},
                                      {"CTFTYP", m_strCertType},
                                      {"CTFIDC", view_.Text("edCertId")},
                                      {"NEWLGN", loginName},
                                      {"LGNPWD", password}});
    if (reply.GetField("NTSETUSRZ", "SUCFLG", 0) == "Y") {
      ShowInfoMessage(Text(u8"用户初始化设置成功"), "");
      SetModalResult(forms::kModalOk);
    }
  } catch (const TException& e) {
    ShowErrorMessage(e.GetMessage(), "");
    CountFailure(m_nSetErrCount, Text(u8"错误次数过多，将关闭界面，请重新启动程序或登录！"));
  }
  SetStatusText("");
}

}  // namespace base
