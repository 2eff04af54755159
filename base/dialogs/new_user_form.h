// TNewUserRegistrationFrm: the logic of the dialog with which a user whom the bank registered,
// but who never logged in, sets up the login: a code request (NTUSRINI) sends a verification
// code to the user's registered contact and proposes the current login name; the submission
// checks the typed code with the host (QVCODCHK) and sends the new login name and password
// (NTSETUSR; the password as typed, blanks at the ends removed: the channel enciphers every
// exchange). kModalOk once the host confirmed; the fifth failed code check, or the fifth failed
// submission, closes the dialog (kModalCancel).
//
// The first code request of a thread opens that thread's host channel; later dialogs of the
// thread reuse it.
//
// Its texts are messages in the installation's language (the errors with their ids, as every
// refusal of the base module's dialogs).
//
// Controls: edUsrNbr, btnSendCode, verifyCodeEd, edCertId, certTypeEd, newLoginNameEd,
// newPasswordEd, confirmPasswordEd, OkBtn, CancelBtn. The dialog's thread only.
#pragma once

#include <cstdint>
#include <string>

#include "forms/form_logic.h"

namespace base {

class TNewUserRegistrationFrm : public forms::FormLogic {
 public:
  // Loads the system parameter tables; an installation without the bank's parameter files keeps
  // none, and the dialog works without them (nothing raises).
  TNewUserRegistrationFrm(forms::FormView& view, uint64_t owner);

  void btnSendCodeClick();
  void OkBtnClick();
  void CancelBtnClick() { SetModalResult(forms::kModalCancel); }

  std::string m_strCertType;
  int m_nCodeErrCount = 0;
  int m_nSetErrCount = 0;

  // Whether a code request of the calling thread opened its host channel (tests reset it).
  static bool& CommRouteCreated();

 private:
  // The checks before the host is asked; false when one refused (shown, focused).
  bool InputAccepted(const std::string& loginName, const std::string& password);
  // A failed check or submission: counted; the fifth closes the dialog with farewell.
  void CountFailure(int& count, const std::string& farewell);
};

}  // namespace base
