/*
 * Sets up a first login in two clicks that depend on each other. The code request opens the
 * thread's host channel if needed, shows the contact, stores the document type and locks the user
 * field. OK then checks the input locally, has the host check the code, and submits the new login
 * name and password together with that user and document type. Failed code checks and failed
 * submissions are counted separately, and either count can close the dialog.
 */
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

namespace base {
namespace {

constexpr int kPinLength = 8;
constexpr int kDocumentLength = 4;
constexpr int kMaximumFailures = 5;

// A message of the dialog in the installation's language, without its id.
std::string Said(const std::string& message) { return LocalizeMessage(message, true); }

// The contact lines of a code request's reply, each line's message in the installation's
// language with the masked contact filled in.
std::string ContactText(const QVIniPlus& reply) {
  std::string text = Said("BAS0132");
  const std::string mobile = reply.GetField("NTUSRINIZ", "NTFMBP", 0);
  if (!mobile.empty()) text += Said("BAS0133  ;" + MobileTail(mobile)) + "  ";
  std::string mail = reply.GetField("NTUSRINIZ", "NTFEML", 0);
  if (!mail.empty()) {
    mail = StrUtil::Trim(mail);
    const size_t at = mail.find('@');
    // Keeps the last two characters before the @ sign: in abcde@host it stands at index 5, so the
    // text is cut from index 3 and de@host remains. With the sign at index 2 or lower, or without
    // one, nothing is cut.
    if (at != std::string::npos && at > 2) mail = mail.substr(at - 2);
    text += Said("BAS0134  ;" + mail);
  }
  return text;
}

}  // namespace

bool& TNewUserRegistrationFrm::CommRouteCreated() {
  // QVCom's channel belongs to the thread that opened it, so the flag is the thread's own: a
  // dialog on another thread opens that thread's channel.
  thread_local bool created = false;
  // Returned by reference, so that the code request can set the flag through the call.
  return created;
}

TNewUserRegistrationFrm::TNewUserRegistrationFrm(forms::FormView& view, uint64_t owner)
    : forms::FormLogic(view, owner) {
  view_.SetMaxLength("newPasswordEd", kPinLength);
  view_.SetMaxLength("confirmPasswordEd", kPinLength);
  view_.SetMaxLength("edCertId", kDocumentLength);
  // A user who never logged in may have an installation that never did: without the bank's
  // parameter files the tables stay absent, and the document type's name reads as empty (the
  // failure is in the framework log).
  try {
    // The tables are needed later, when the code request looks up the document type's name.
    SysProps().LoadWithKey();
  } catch (const TException&) {
  }
}

void TNewUserRegistrationFrm::btnSendCodeClick() {
  SetStatusText("BAS0130");
  const std::string user = view_.Text("edUsrNbr");
  // The trimmed text serves only for this test; the host gets the field as typed.
  if (forms::TrimControlText(user).empty()) {
    ShowErrorMessage("BAS0131", "");
    view_.SetFocus("edUsrNbr");
    return;
  }
  try {
    Engine()->CreateFSE();
    if (!CommRouteCreated()) {
      CreateCommRouteOutsideLogin();
      // Set only after the channel was opened: if opening throws, the flag stays false and the
      // next click tries again.
      CommRouteCreated() = true;
    }
    const QVIniPlus reply = HostStep(kModeUserInit, "NTUSRINI", "NTUSRINIX", {{"LGNNAM", user}});
    if (reply.GetField("NTUSRINIZ", "INIFLG", 0) != "Y") return;
    // Made of messages already in the installation's language: shown as it is.
    AppMessageBox(ContactText(reply), "", kMbOk | kMbIconInformation);
    // Kept for OkBtnClick, which sends the code itself to the host; the field shows only the name
    // belonging to it.
    m_strCertType = reply.GetField("NTUSRINIZ", "CTFTYP", 0);
    view_.SetText("certTypeEd", SysProps().GetSysParam("NCCTFTYP")[m_strCertType]);
    const std::string proposed = reply.GetField("NTUSRINIZ", "LGNNAM", 0);
    // A proposal in the bank's number form is not filled in, as InputAccepted would refuse it:
    // N123 is dropped, while a single character, even N, is taken. An empty proposal leaves the
    // field as it is.
    if (proposed.size() == 1 || (proposed.size() > 1 && !IsBankUserNumberForm(proposed))) {
      view_.SetText("newLoginNameEd", proposed);
    }
    // OkBtnClick reads this field again for the submission, so it is locked to keep the user the
    // same as the one the code was requested for.
    view_.SetEnabled("edUsrNbr", false);
    view_.SetEnabled("btnSendCode", false);
    SetStatusText("");
  } catch (const TException& e) {
    ShowErrorMessage(e.GetMessage(), "");
    SetStatusText("");
  }
}

// Takes the trimmed login name and password, but reads the other fields itself. The first check
// that fails ends the method, so at most one field is refused per click.
bool TNewUserRegistrationFrm::InputAccepted(const std::string& loginName,
                                            const std::string& password) {
  const auto refuse = [this](const std::string& text, const char* control) {
    ShowErrorMessage(text, "");
    view_.SetFocus(control);
    return false;
  };
  if (view_.Text("verifyCodeEd").empty()) return refuse("BAS0098", "verifyCodeEd");
  if (view_.Text("edCertId").empty()) return refuse("BAS0135", "edCertId");
  if (loginName.empty()) return refuse("BAS0136", "newLoginNameEd");
  // The size test lets the single letter N pass, in line with the proposal rule in
  // btnSendCodeClick.
  if (loginName.size() > 1 && IsBankUserNumberForm(loginName)) {
    return refuse("BAS0067", "newLoginNameEd");
  }
  if (!IsLegalName(loginName)) return refuse("BAS0068", "newLoginNameEd");
  if (!CheckGuardPin(*this, "newPasswordEd", "", kPinLength, true)) return false;
  const std::string typed = view_.Text("newPasswordEd");
  const std::string confirmation = view_.Text("confirmPasswordEd");
  if (typed.empty()) return refuse("BAS0056", "newPasswordEd");
  if (confirmation.empty()) return refuse("BAS0057", "confirmPasswordEd");
  // Compares the two fields as typed, blanks included; the checks below use the trimmed password,
  // which is what gets sent.
  if (typed != confirmation) return refuse("BAS0058", "newPasswordEd");
  if (!CheckPinText(password, kPinLength, true)) return false;
  // The field's maximum length limits only the typed text. Seven characters and a trailing blank
  // fill the field but trim to seven, and are refused here if CheckPinText accepted them.
  if (password.size() != static_cast<size_t>(kPinLength)) {
    return refuse("BAS0137", "newPasswordEd");
  }
  return true;
}

// The caller passes its own counter, so four failed codes and four failed submissions together
// still leave the dialog open.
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
  SetStatusText("BAS0097");
  try {
    // The code is checked in a separate exchange first; the login data is sent only if this
    // returns.
    HostStep(kModeCodeCheck, "QVCODCHK", "QVCODCHKX", {{"CHKCOD", view_.Text("verifyCodeEd")}});
  } catch (const TException& e) {
    view_.SetFocus("verifyCodeEd");
    ShowErrorMessage(e.GetMessage(), "");
    SetStatusText("");
    CountFailure(m_nCodeErrCount, "BAS0138");
    return;
  } catch (...) {
    ShowErrorMessage("BAS0139", "");
    SetStatusText("");
    return;
  }
  SetStatusText("BAS0140");
  try {
    const QVIniPlus reply = HostStep(kModeLoggedIn, "NTSETUSR", "NTSETUSRX",
                                     {{"LGNNAM", view_.Text("edUsrNbr")},
                                      {"CTFTYP", m_strCertType},
                                      {"CTFIDC", view_.Text("edCertId")},
                                      {"NEWLGN", loginName},
                                      {"LGNPWD", password}});
    // A reply without the Y leaves the dialog open and is not counted as a failed submission.
    if (reply.GetField("NTSETUSRZ", "SUCFLG", 0) == "Y") {
      ShowInfoMessage("BAS0141", "");
      SetModalResult(forms::kModalOk);
    }
  } catch (const TException& e) {
    ShowErrorMessage(e.GetMessage(), "");
    CountFailure(m_nSetErrCount, "BAS0142");
  }
  SetStatusText("");
}

}  // namespace base
