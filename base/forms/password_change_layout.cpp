// The login password change: a header, the current password and the new one twice (secure
// input), OK and Cancel. The design's plain edits PwdEd1, NewPwdEd1 and ConfNewPwdEd1, which no
// code uses, and its picture stay hidden.
#include "base/forms/dialog_layout.h"

namespace base_forms {

const DialogLayout& PasswordChangeLayout() {
  using K = ControlKind;
  static const DialogLayout kLayout = {
      .form = "TOnlinePwdModifyFrm",
      .name = "OnlinePwdModifyFrm",
      .template_form = true,
      .client_width = 380,
      .client_height = 210,
      .controls =
          {
              {.kind = K::kImage, .name = "Image1", .left = 16, .top = 8, .width = 24,
               .height = 24, .visible = false},
              {.kind = K::kLabel, .name = "Label1", .left = 16, .top = 12, .width = 348,
               .height = 18},
              {.kind = K::kBevel, .name = "Bevel1", .left = 16, .top = 36, .width = 348,
               .height = 2},
              {.kind = K::kLabel, .name = "oldPwdLb", .left = 16, .top = 52, .width = 140,
               .height = 18},
              {.kind = K::kGuardEdit, .name = "PwdEd", .left = 160, .top = 48, .width = 200,
               .height = 24, .on_exit = "PwdEdExit"},
              {.kind = K::kEdit, .name = "PwdEd1", .left = 160, .top = 48, .width = 200,
               .height = 24, .visible = false},
              {.kind = K::kLabel, .name = "newPwdLb", .left = 16, .top = 82, .width = 140,
               .height = 18},
              {.kind = K::kGuardEdit, .name = "NewPwdEd", .left = 160, .top = 78, .width = 200,
               .height = 24},
              {.kind = K::kEdit, .name = "NewPwdEd1", .left = 160, .top = 78, .width = 200,
               .height = 24, .visible = false},
              {.kind = K::kLabel, .name = "confNewPwdLb", .left = 16, .top = 112, .width = 140,
               .height = 18},
              {.kind = K::kGuardEdit, .name = "ConfNewPwdEd", .left = 160, .top = 108,
               .width = 200, .height = 24},
              {.kind = K::kEdit, .name = "ConfNewPwdEd1", .left = 160, .top = 108, .width = 200,
               .height = 24, .visible = false},
              {.kind = K::kBitBtn, .name = "OkBtn", .left = 180, .top = 148, .width = 86,
               .height = 28, .on_click = "OkBtnClick", .default_button = true},
              {.kind = K::kBitBtn, .name = "CancelBtn", .left = 274, .top = 148, .width = 86,
               .height = 28, .modal_result = vcl::mrCancel, .cancel_button = true},
          },
      .first_focus = "PwdEd",
  };
  return kLayout;
}

}  // namespace base_forms
