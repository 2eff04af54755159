// The new key registration: the verification code, then (when the dialog also sets the PIN) a
// note and the new PIN twice (secure input); OK in a strip at the bottom, which stays in sight
// when the logic makes the form 150 pixels high without the PIN step. The PIN labels show and
// hide with their fields.
#include "base/forms/dialog_layout.h"
#include "base/forms/layout_controls.h"

namespace base_forms {

const DialogLayout& NewKeyRegistrationLayout() {
  using K = ControlKind;
  static const DialogLayout kLayout = {
      .form = "TNewKeyRegistrationFrm",
      .name = "NewKeyRegistrationFrm",
      .template_form = true,
      .client_width = 380,
      .client_height = 210,
      .controls =
          {
              {.kind = K::kLabel, .name = "QVLabel2", .left = 16, .top = 18, .width = 140,
               .height = 18},
              {.kind = K::kEdit, .name = "verifyCodeEd", .left = 160, .top = 14, .width = 200,
               .height = 24},
              {.kind = K::kLabel, .name = "QVLabel1", .left = 16, .top = 50, .width = 344,
               .height = 18},
              {.kind = K::kLabel, .name = "newPwdLb", .left = 16, .top = 80, .width = 140,
               .height = 18},
              {.kind = K::kGuardEdit, .name = "newPasswordEd", .left = 160, .top = 76,
               .width = 200, .height = 24},
              {.kind = K::kLabel, .name = "confNewPwdLb", .left = 16, .top = 110, .width = 140,
               .height = 18},
              {.kind = K::kGuardEdit, .name = "confirmPasswordEd", .left = 160, .top = 106,
               .width = 200, .height = 24},
              {.kind = K::kPanel, .name = "QVPanel1", .height = 48,
               .align = vcl::TAlign::alBottom, .setup = PlainPanel},
              {.kind = K::kBitBtn, .name = "OkBtn", .left = 147, .top = 10, .width = 86,
               .height = 28, .parent = "QVPanel1", .on_click = "OkBtnClick",
               .default_button = true},
          },
      .companions = {{"newPwdLb", "newPasswordEd"}, {"confNewPwdLb", "confirmPasswordEd"}},
      .first_focus = "verifyCodeEd",
  };
  return kLayout;
}

}  // namespace base_forms
