// The new key registration: the verification code, then (when the dialog also sets the PIN) a
// note and the new PIN twice (secure input); OK in a strip at the bottom, which stays in sight
// when the logic makes the form 150 pixels high without the PIN step, whose note, labels and
// fields it hides.
#include "base/forms/dialog_layout.h"
#include "base/forms/layout_controls.h"

namespace base_forms {

const DialogLayout& NewKeyRegistrationLayout() {
  using K = ControlKind;
  static const DialogLayout kLayout = {
      .form = "TNewKeyRegistrationFrm",
      .name = "NewKeyRegistrationFrm",
      .caption = u8"证书卡注册",
      .template_form = true,
      .client_width = 380,
      .client_height = 210,
      .controls =
          {
              Label("QVLabel2", u8"验证码：", 16, 18, 140),
              Field(K::kEdit, "verifyCodeEd", 160, 14, 200),
              Label("QVLabel1", u8"请设置新的证书卡密码（8位数字）", 16, 50, 344),
              Label("newPwdLb", u8"新密码：", 16, 80, 140),
              Field(K::kGuardEdit, "newPasswordEd", 160, 76, 200),
              Label("confNewPwdLb", u8"确认新密码：", 16, 110, 140),
              Field(K::kGuardEdit, "confirmPasswordEd", 160, 106, 200),
              {.kind = K::kPanel,
               .name = "QVPanel1",
               .height = 48,
               .align = vcl::TAlign::alBottom,
               .setup = PlainPanel},
              {.kind = K::kBitBtn,
               .name = "OkBtn",
               .caption = u8"确定[&O]",
               .left = 147,
               .top = 10,
               .width = 86,
               .height = 28,
               .parent = "QVPanel1",
               .on_click = "OkBtnClick",
               .default_button = true},
          },
      .first_focus = "verifyCodeEd",
  };
  return kLayout;
}

}  // namespace base_forms
