// The key-PIN login dialog: the key PIN and the two buttons; the fingerprint tip takes the PIN
// field's place (the logic moves it to Left 70) for a fingerprint key.
#include "base/forms/dialog_layout.h"

namespace base_forms {

const DialogLayout& KeyPinLoginLayout() {
  using K = ControlKind;
  static const DialogLayout kLayout = {
      .form = "TOfflineLoginFrm",
      .name = "OfflineLoginFrm",
      .template_form = true,
      .client_width = 340,
      .client_height = 130,
      .controls =
          {
              {.kind = K::kLabel, .name = "ICPWLb", .left = 20, .top = 24, .width = 100,
               .height = 18},
              {.kind = K::kGuardEdit, .name = "IccPwdEd", .left = 124, .top = 20, .width = 196,
               .height = 24},
              {.kind = K::kLabel, .name = "lbFingerPrintTip", .left = 124, .top = 24,
               .width = 262, .height = 18, .visible = false},
              {.kind = K::kSpeedButton, .name = "LoginBtn", .left = 124, .top = 62, .width = 94,
               .height = 26, .on_click = "LoginBtnClick"},
              {.kind = K::kSpeedButton, .name = "ExitBtn", .left = 226, .top = 62, .width = 94,
               .height = 26, .on_click = "ExitBtnClick"},
          },
      .enter_runs_key_down = true,
      .first_focus = "IccPwdEd",
  };
  return kLayout;
}

}  // namespace base_forms
