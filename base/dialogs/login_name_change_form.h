// TModifyLoginNameFrm: the login name change dialog's logic. It shows the current login name
// (CurName), takes the new name twice, checks it, sends NTMDFLGN and, once the host accepted,
// makes the new name the running login's name (SYS:USER:LOGINNAME). kModalOk after a change.
//
// Controls: CurName, NewNameEd, ConfNewNameEd, OkBtn, CancelBtn. The dialog's thread only.
#pragma once

#include <cstdint>
#include <string>

#include "forms/form_logic.h"

namespace base {

// "N" followed by digits only (also "N" alone): the form of the bank's own user numbers, which
// no chosen login name may take.
bool IsBankUserNumberForm(const std::string& name);

class TModifyLoginNameFrm : public forms::FormLogic {
 public:
  TModifyLoginNameFrm(forms::FormView& view, uint64_t owner, const std::string& loginName);

  void OkBtnClick();
  void CancelBtnClick() { SetModalResult(forms::kModalCancel); }
  // The rule of a new login name: BAS0067 for the user-number form, BAS0068 for a sign that
  // IsLegalName rejects; false (shown, the edit focused) on a refusal.
  bool CheckNewName(const std::string& edit);
};

}  // namespace base
