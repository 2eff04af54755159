// The key PIN change: a header, the current PIN and the new one twice (secure input), a note on
// the PIN rules, OK and Cancel.
#include "base/forms/dialog_layout.h"
#include "base/forms/layout_controls.h"

namespace base_forms {

const DialogLayout& KeyPinChangeLayout() {
  using K = ControlKind;
  static const DialogLayout kLayout = {
      .form = "TIDCardPwdModifyFrm",
      .name = "IDCardPwdModifyFrm",
      .template_form = false,
      .client_width = 380,
      .client_height = 228,
      .controls =
          {
              {.kind = K::kImage, .name = "BaseImg", .left = 16, .top = 8, .width = 24,
               .height = 24, .visible = false},
              {.kind = K::kLabel, .name = "BaseLb", .left = 16, .top = 12, .width = 348,
               .height = 18, .setup = Bold},
              {.kind = K::kBevel, .name = "BaseBev", .left = 16, .top = 36, .width = 348,
               .height = 2},
              {.kind = K::kLabel, .name = "oldPwdLb", .left = 16, .top = 52, .width = 140,
               .height = 18},
              {.kind = K::kGuardEdit, .name = "oldPasswordED", .left = 160, .top = 48,
               .width = 200, .height = 24, .on_exit = "oldPwdEdExit"},
              {.kind = K::kLabel, .name = "newPwdLb", .left = 16, .top = 82, .width = 140,
               .height = 18},
              {.kind = K::kGuardEdit, .name = "newPasswordEd", .left = 160, .top = 78,
               .width = 200, .height = 24},
              {.kind = K::kLabel, .name = "confNewPwdLb", .left = 16, .top = 112, .width = 140,
               .height = 18},
              {.kind = K::kGuardEdit, .name = "confirmPasswordEd", .left = 160, .top = 108,
               .width = 200, .height = 24},
              {.kind = K::kLabel, .name = "NoteLb", .left = 16, .top = 140, .width = 348,
               .height = 36, .setup = Wrapped},
              {.kind = K::kBitBtn, .name = "OkBtn", .left = 180, .top = 186, .width = 86,
               .height = 28, .on_click = "OkBtnClick", .default_button = true},
              {.kind = K::kBitBtn, .name = "CancelBtn", .left = 274, .top = 186, .width = 86,
               .height = 28, .modal_result = vcl::mrCancel, .cancel_button = true},
          },
      .first_focus = "oldPasswordED",
  };
  return kLayout;
}

}  // namespace base_forms
