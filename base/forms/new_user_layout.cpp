// The new user's initialisation: who asks (user number or login name) and the code request;
// then the code, the identity document (its type shown, the last characters of its number
// typed), the chosen login name and the password twice (secure input), OK and Cancel.
#include "base/forms/dialog_layout.h"
#include "base/forms/layout_controls.h"

namespace base_forms {

const DialogLayout& NewUserLayout() {
  using K = ControlKind;
  static const DialogLayout kLayout = {
      .form = "TNewUserRegistrationFrm",
      .name = "NewUserRegistrationFrm",
      .template_form = true,
      .client_width = 470,
      .client_height = 338,
      .controls =
          {
              {.kind = K::kLabel, .name = "lbTitle", .left = 16, .top = 10, .width = 438,
               .height = 36, .setup = Wrapped},
              {.kind = K::kLabel, .name = "QVLabel1", .left = 16, .top = 58, .width = 172,
               .height = 18},
              {.kind = K::kEdit, .name = "edUsrNbr", .left = 192, .top = 54, .width = 150,
               .height = 24},
              {.kind = K::kBitBtn, .name = "btnSendCode", .left = 350, .top = 52, .width = 104,
               .height = 28, .on_click = "btnSendCodeClick"},
              {.kind = K::kLabel, .name = "QVLabel2", .left = 16, .top = 90, .width = 172,
               .height = 18},
              {.kind = K::kEdit, .name = "verifyCodeEd", .left = 192, .top = 86, .width = 150,
               .height = 24},
              {.kind = K::kLabel, .name = "CertTypeLb", .left = 16, .top = 120, .width = 172,
               .height = 18},
              {.kind = K::kEdit, .name = "certTypeEd", .left = 192, .top = 116, .width = 150,
               .height = 24, .setup = ReadOnly},
              {.kind = K::kLabel, .name = "QVLabel3", .left = 16, .top = 150, .width = 172,
               .height = 18},
              {.kind = K::kEdit, .name = "edCertId", .left = 192, .top = 146, .width = 70,
               .height = 24},
              {.kind = K::kLabel, .name = "QVLabel4", .left = 16, .top = 180, .width = 172,
               .height = 18},
              {.kind = K::kEdit, .name = "newLoginNameEd", .left = 192, .top = 176, .width = 150,
               .height = 24},
              {.kind = K::kLabel, .name = "newPwdLb", .left = 16, .top = 210, .width = 172,
               .height = 18},
              {.kind = K::kGuardEdit, .name = "newPasswordEd", .left = 192, .top = 206,
               .width = 150, .height = 24},
              {.kind = K::kLabel, .name = "confNewPwdLb", .left = 16, .top = 240, .width = 172,
               .height = 18},
              {.kind = K::kGuardEdit, .name = "confirmPasswordEd", .left = 192, .top = 236,
               .width = 150, .height = 24},
              {.kind = K::kBitBtn, .name = "OkBtn", .left = 274, .top = 276, .width = 86,
               .height = 28, .on_click = "OkBtnClick", .default_button = true},
              {.kind = K::kBitBtn, .name = "CancelBtn", .left = 368, .top = 276, .width = 86,
               .height = 28, .modal_result = vcl::mrCancel, .cancel_button = true},
          },
      .first_focus = "edUsrNbr",
  };
  return kLayout;
}

}  // namespace base_forms
