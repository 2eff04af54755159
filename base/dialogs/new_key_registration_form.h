// TNewKeyRegistrationFrm: the logic of the dialog that completes the registration of a USB key
// without a certificate. InitForm asks the host for the key's registered contact (CTCTFQRY) and
// shows it, the mobile number masked; OK checks the typed verification code with the host
// (QVCODCHK), optionally replaces the key's starting PIN with a PIN of the user's choice, and has
// the key's certificates fetched from the bank and written into the key.
//
// The opener sets m_bSetPin (false: no PIN step, PIN fields and their labels hidden, 150 pixels
// high), runs the dialog and reads m_bRegistered, true only once the certificates were written.
// The dialog ends through Close in every case (the modal result carries nothing). The fifth
// failed code check closes it.
//
// Controls: newPasswordEd and its label newPwdLb, confirmPasswordEd and its label confNewPwdLb,
// QVLabel1, verifyCodeEd, OkBtn.
// The dialog's thread only.
#pragma once

#include <cstdint>
#include <string>

#include "forms/form_logic.h"

namespace base {

class TNewKeyRegistrationFrm : public forms::FormLogic {
 public:
  TNewKeyRegistrationFrm(forms::FormView& view, uint64_t owner);

  void InitForm() override;
  void OkBtnClick();

  int m_nErrCount = 0;
  bool m_bSetPin = true;
  bool m_bRegistered = false;

 private:
  // Counts a failed code check; the fifth closes the dialog.
  void CountCodeFailure(const std::string& text);
};

}  // namespace base
