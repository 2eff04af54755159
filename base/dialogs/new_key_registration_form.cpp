/*
 * Completes a key's registration in two stages that share the host channel. InitForm adapts the
 * dialog to m_bSetPin, opens the channel and shows the contact. OkBtnClick then checks the local
 * input, has the host check the code, changes the PIN if asked, and fetches the certificates. Each
 * step runs only if the one before it succeeded, and failed code checks are counted across clicks.
 */
#include "base/dialogs/new_key_registration_form.h"

#include <vector>

#include "base/dialogs/dialog_engine.h"
#include "base/dialogs/form_controls.h"
#include "base/dialogs/host_steps.h"
#include "base/engine_objects.h"
#include "base/key_rules.h"
#include "framework/bindings/t_qv_crypt.h"
#include "framework/common/common_helpers.h"
#include "framework/system/manager_helpers.h"
#include "framework/system/sys_info.h"
#include "framework/types/t_exception.h"
#include "qvplatform/literal_text.h"
#include "qvplatform/settings.h"

namespace base {
namespace {

constexpr int kPinLength = 8;
constexpr int kNoPinHeight = 150;
constexpr int kMaximumCodeFailures = 5;
constexpr size_t kErrorSize = 256;

}  // namespace

TNewKeyRegistrationFrm::TNewKeyRegistrationFrm(forms::FormView& view, uint64_t owner)
    : forms::FormLogic(view, owner) {
  view_.SetMaxLength("newPasswordEd", kPinLength);
  view_.SetMaxLength("confirmPasswordEd", kPinLength);
}

void TNewKeyRegistrationFrm::InitForm() {
  // The opener must set m_bSetPin before this runs: the layout is fixed here, while OkBtnClick
  // reads the flag again to decide on the PIN step.
  if (!m_bSetPin) {
    // Each field goes with its label, before the contact's box shows over the dialog.
    for (const char* control :
         {"QVLabel1", "newPwdLb", "newPasswordEd", "confNewPwdLb", "confirmPasswordEd"}) {
      view_.SetVisible(control, false);
      view_.SetEnabled(control, false);
    }
    view_.SetHeight(kNoPinHeight);
  }
  try {
    const HostFields query = {{"QRYMOD", "B"}, {"UKYNBR", Info().UserInfo.GetICNo()}};
    // The channel must exist before the host step, since no login has opened one.
    CreateCommRouteOutsideLogin();
    const QVIniPlus reply = HostStep(kModeContactQuery, "CTCTFQRY", "CTCTFQRYX1", query);
    // The text after the semicolon is the contact that goes with the message id; a contact missing
    // from the reply adds nothing.
    std::string text = m_bSetPin ? "BAS0100  ;" : "BAS0099  ;";
    const std::string mobile = reply.GetField("CTCTFQRYZ1", "MOBTEL", 0);
    const std::string mail = reply.GetField("CTCTFQRYZ1", "EMLADR", 0);
    if (!mobile.empty()) {
      text += platform::Cp936(u8"手机Mobile[*******") + MobileTail(mobile) + "]  ";
    }
    if (!mail.empty()) text += "Email[" + mail + "]";
    ShowInfoMessage(text, "");
  } catch (const TException& e) {
    ShowErrorMessage(e.GetMessage(), "");
    Close();
  }
}

void TNewKeyRegistrationFrm::CountCodeFailure(const std::string& text) {
  ++m_nErrCount;
  ShowErrorMessage(text, "");
  SetStatusText("");
  // Failures one to four leave the dialog open for another code; the fifth shows a second message
  // and closes it.
  if (m_nErrCount >= kMaximumCodeFailures) {
    ShowErrorMessage("BAS0095", "");
    Close();
  }
}

void TNewKeyRegistrationFrm::OkBtnClick() {
  const std::string code = view_.Text("verifyCodeEd");
  if (code.empty()) {
    ShowErrorMessage("BAS0098", "");
    return;
  }
  std::string pin;
  // The PIN is checked before the host is asked, so a refused PIN does not count as a failed code
  // check.
  if (m_bSetPin) {
    if (!CheckGuardPin(*this, "newPasswordEd", "", kPinLength, true)) return;
    const auto refuse = [this](const char* id, const char* control) {
      ShowErrorMessage(id, "");
      view_.SetFocus(control);
    };
    pin = view_.Text("newPasswordEd");
    const std::string confirmation = view_.Text("confirmPasswordEd");
    if (pin.empty()) return refuse("BAS0056", "newPasswordEd");
    if (confirmation.empty()) return refuse("BAS0057", "confirmPasswordEd");
    if (pin != confirmation) return refuse("BAS0058", "newPasswordEd");
    if (!CheckPinText(pin, kPinLength, true)) return;
  }
  SetStatusText("BAS0097");
  try {
    HostStep(kModeCodeCheck, "QVCODCHK", "QVCODCHKX", {{"CHKCOD", code}});
  } catch (const TException& e) {
    CountCodeFailure(e.GetMessage());
    return;
  } catch (...) {
    // Exceptions other than TException count towards the limit too, with a fixed message in place
    // of their own.
    CountCodeFailure("BAS0096");
    return;
  }
  if (m_bSetPin) {
    SetStatusText("BAS0094");
    // Filled with zeros, so the text is terminated even when the library writes nothing into it.
    std::vector<char> error(kErrorSize, '\0');
    const std::string startingPin = platform::ReadSetting("DefaultKeyPin");
    // A missing library entry and a result of 0 both count as failure, and the certificates are
    // then not fetched.
    if (Crypt().pChangeKeyPin == nullptr ||
        Crypt().pChangeKeyPin(startingPin.c_str(), pin.c_str(), error.data()) == 0) {
      ShowErrorMessage(std::string(error.data()), "");
      SetStatusText("");
      return;
    }
  }
  SetStatusText("BAS0046");
  try {
    // If this throws, the assignment does not take place and the flag keeps its earlier value.
    m_bRegistered = Engine()->UpdateDoubleCert();
    if (m_bRegistered) {
      ShowInfoMessage(m_bSetPin ? "BAS0093" : "BAS0101", "");
      Close();
    }
  } catch (const TException& e) {
    ShowErrorMessage(e.GetMessage(), "");
  }
  SetStatusText("");
}

}  // namespace base
