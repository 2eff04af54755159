/*
 * Checks the three fields in order, then has the crypto library change the PIN. Each failed check
 * returns at once, so the key is reached only with a complete, matching entry that passed the PIN
 * rule.
 */
#include "base/dialogs/key_pin_change_form.h"

#include <vector>

#include "base/dialogs/form_controls.h"
#include "base/engine_objects.h"
#include "base/key_rules.h"
#include "framework/bindings/t_qv_crypt.h"
#include "framework/common/common_helpers.h"
#include "framework/system/manager_helpers.h"
#include "framework/types/str_util.h"

namespace base {
namespace {

constexpr int kPinLength = 8;
constexpr size_t kErrorSize = 256;

}  // namespace

TIDCardPwdModifyFrm::TIDCardPwdModifyFrm(forms::FormView& view, uint64_t owner)
    : forms::FormLogic(view, owner) {
  for (const char* field : {"oldPasswordED", "newPasswordEd", "confirmPasswordEd"}) {
    view_.SetMaxLength(field, kPinLength);
  }
}

void TIDCardPwdModifyFrm::oldPwdEdExit() {
  // The simple-PIN test is off here, so a holder whose present PIN is simple can still replace it.
  CheckGuardPin(*this, "oldPasswordED", "CancelBtn", kPinLength, false);
}

void TIDCardPwdModifyFrm::OkBtnClick() {
  const std::string current = StrUtil::Trim(view_.Text("oldPasswordED"));
  const std::string typed = StrUtil::Trim(view_.Text("newPasswordEd"));
  const std::string confirmation = StrUtil::Trim(view_.Text("confirmPasswordEd"));
  // The first refusal ends the check: its focus move starts no field's exit check.
  const auto refuse = [this](const char* id, const char* control) {
    ShowErrorMessage(id, "");
    FocusAfterRefusal(control);
  };
  if (current.empty()) return refuse("BAS0055", "oldPasswordED");
  if (typed.empty()) return refuse("BAS0056", "newPasswordEd");
  if (confirmation.empty()) return refuse("BAS0057", "confirmPasswordEd");
  if (typed != confirmation) return refuse("BAS0058", "newPasswordEd");
  const std::string pin = view_.Text("newPasswordEd");
  if (!CheckPinText(pin, kPinLength, true)) return;
  // Zero-filled, so the text read from it below is an empty string when the entry point is null
  // and no call is made.
  std::vector<char> error(kErrorSize, '\0');
  // Nonzero from the library means the PIN was changed; a null entry point takes the failure
  // branch.
  if (Crypt().pChangeKeyPin != nullptr &&
      Crypt().pChangeKeyPin(current.c_str(), pin.c_str(), error.data()) != 0) {
    ShowInfoMessage("BAS0059", "");
    SetModalResult(forms::kModalOk);
  } else {
    ShowErrorMessage(std::string(error.data()), "");
  }
}

}  // namespace base
