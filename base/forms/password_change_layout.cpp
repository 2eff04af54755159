// The login password change: a header, the current password and the new one twice (secure
// input), OK and Cancel. The design's plain edits PwdEd1, NewPwdEd1 and ConfNewPwdEd1, which no
// code uses, and its picture stay hidden.
#include "base/forms/dialog_layout.h"
#include "base/forms/layout_controls.h"

namespace base_forms {

const DialogLayout& PasswordChangeLayout() {
  using K = ControlKind;
  static const DialogLayout kLayout = {
      .form = "TOnlinePwdModifyFrm",
      .name = "OnlinePwdModifyFrm",
      .caption = u8"修改登录密码",
      .template_form = true,
      .client_width = 380,
      .client_height = 210,
      .controls =
          {
              Hidden(Placed(K::kImage, "Image1", 16, 8, 24, 24)),
              Label("Label1", u8"请输入原密码和两次新密码（8位数字）", 16, 12, 348),
              Placed(K::kBevel, "Bevel1", 16, 36, 348, 2),
              Label("oldPwdLb", u8"原密码：", 16, 52, 140),
              Field(K::kGuardEdit, "PwdEd", 160, 48, 200, "PwdEdExit"),
              Hidden(Field(K::kEdit, "PwdEd1", 160, 48, 200)),
              Label("newPwdLb", u8"新密码：", 16, 82, 140),
              Field(K::kGuardEdit, "NewPwdEd", 160, 78, 200),
              Hidden(Field(K::kEdit, "NewPwdEd1", 160, 78, 200)),
              Label("confNewPwdLb", u8"确认新密码：", 16, 112, 140),
              Field(K::kGuardEdit, "ConfNewPwdEd", 160, 108, 200),
              Hidden(Field(K::kEdit, "ConfNewPwdEd1", 160, 108, 200)),
              OkButton(180, 148),
              CancelButton(274, 148),
          },
      .first_focus = "PwdEd",
  };
  return kLayout;
}

}  // namespace base_forms
