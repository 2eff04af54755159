// TIDCardPwdModifyFrm: the key PIN change dialog's logic. The holder of a USB key types the
// current PIN, the new PIN and the new PIN again; the new PIN must be exactly 8 digits and not
// simple; the crypto library changes it on the key. No host transaction. A change the key
// accepted ends the dialog with kModalOk; a refusal leaves it open for another try.
//
// Controls: oldPasswordED, newPasswordEd, confirmPasswordEd, OkBtn, CancelBtn.
// The dialog's thread only.
#pragma once

#include <cstdint>

#include "forms/form_logic.h"

namespace base {

class TIDCardPwdModifyFrm : public forms::FormLogic {
 public:
  TIDCardPwdModifyFrm(forms::FormView& view, uint64_t owner);

  void oldPwdEdExit();
  void OkBtnClick();
  void CancelBtnClick() { SetModalResult(forms::kModalCancel); }
};

}  // namespace base
