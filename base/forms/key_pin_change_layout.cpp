// The key PIN change: a header, the current PIN and the new one twice (secure input), a note on
// the PIN rules, OK and Cancel.
#include "base/forms/dialog_layout.h"
#include "base/forms/layout_controls.h"

namespace base_forms {

// The rows step down by 30 pixels: labels at 52, 82 and 112, each field 4 higher at 48, 78 and
// 108. Fields end at 160 + 200 = 360, and so does the Cancel button at 274 + 86. Only the current
// PIN's field runs a handler when the focus leaves it.
const DialogLayout& KeyPinChangeLayout() {
  using K = ControlKind;
  // Built on the first call and shared by every window made from it, so it stays const. With
  // template_form false, MakeDialogWindow makes a BaseDialogWindow, which does not fire InitForm
  // as the template one does.
  static const DialogLayout kLayout = {
      .form = "TIDCardPwdModifyFrm",
      .name = "IDCardPwdModifyFrm",
      .caption = u8"修改证书卡密码",
      .template_form = false,
      .client_width = 380,
      .client_height = 228,
      .controls =
          {
              Hidden(Placed(K::kImage, "BaseImg", 16, 8, 24, 24)),
              {.kind = K::kLabel,
               .name = "BaseLb",
               .caption = u8"修改证书卡密码",
               .left = 16,
               .top = 12,
               .width = 348,
               .height = 18,
               .setup = Bold},
              Placed(K::kBevel, "BaseBev", 16, 36, 348, 2),
              Label("oldPwdLb", u8"原密码：", 16, 52, 140),
              Field(K::kGuardEdit, "oldPasswordED", 160, 48, 200, "oldPwdEdExit"),
              Label("newPwdLb", u8"新密码：", 16, 82, 140),
              Field(K::kGuardEdit, "newPasswordEd", 160, 78, 200),
              Label("confNewPwdLb", u8"确认新密码：", 16, 112, 140),
              Field(K::kGuardEdit, "confirmPasswordEd", 160, 108, 200),
              {.kind = K::kLabel,
               .name = "NoteLb",
               .caption = u8"密码须为8位数字，不能全部相同，也不能是连续的数字。",
               .left = 16,
               .top = 140,
               .width = 348,
               .height = 36,
               .setup = Wrapped},
              OkButton(180, 186),
              CancelButton(274, 186),
          },
      .first_focus = "oldPasswordED",
  };
  return kLayout;
}

}  // namespace base_forms
